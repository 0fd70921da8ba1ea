// The engine log: information, warning and error lines, to standard error and optionally to a
// file.
// Tests capture the lines to check what the game reported.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace eng::log {

enum class Level { Debug, Info, Warning, Error };

struct Line {
    Level level;
    std::string text;
};

void info(std::string_view text);
// Something is missing that the game does without (no sound card): the player may want to know,
// but nothing failed.
void warn(std::string_view text);
void error(std::string_view text);
// Lines only a developer wants (e.g. "vibrate 50 ms" where no vibrator exists); shown with
// --verbose, always captured.
void debug(std::string_view text);

// Also append every line to this file (empty path: stop). Returns false when it cannot be opened.
bool openFile(const std::string& path);
void setStderr(bool on);
void setVerbose(bool on);

// Collects every line written while it lives; nests, so a test can capture inside a capture.
class Capture {
  public:
    Capture();
    ~Capture();
    Capture(const Capture&) = delete;
    Capture& operator=(const Capture&) = delete;

    const std::vector<Line>& lines() const { return lines_; }
    std::vector<std::string> texts(Level level) const;
    bool contains(std::string_view fragment) const;
    size_t count(std::string_view fragment) const;
    void clear() { lines_.clear(); }

  private:
    friend void write(Level, std::string_view);
    std::vector<Line> lines_;
    Capture* outer_;
};

void write(Level level, std::string_view text);

}  // namespace eng::log
