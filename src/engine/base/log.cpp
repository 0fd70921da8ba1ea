/*
 * Sends each log line to up to three places: standard error, an open file and the live captures.
 * The level helpers all go through write, which reads one shared State that the setters and
 * captures change. The verbose setting filters debug lines on standard error only.
 */
#include "engine/base/log.h"

#include <cstdio>
#include <fstream>
#include <iostream>

namespace eng::log {
namespace {

struct State {
    bool toStderr = true;
    bool verbose = false;
    std::ofstream file;
    Capture* capture = nullptr;
};

// Built on first use, so code running during static initialisation can already log.
State& state() {
    static State s;
    return s;
}

const char* prefix(Level level) {
    switch (level) {
        case Level::Debug:
            return "[debug] ";
        case Level::Info:
            return "[info] ";
        case Level::Warning:
            return "[warning] ";
        case Level::Error:
            return "[error] ";
    }
    return "";
}

}  // namespace

void write(Level level, std::string_view text) {
    State& s = state();
    if (s.toStderr && (level != Level::Debug || s.verbose)) {
        std::cerr << prefix(level) << text << '\n';
    }
    if (s.file.is_open()) {
        s.file << prefix(level) << text << '\n';
        // Flushed per line so that the file is current even if the process then crashes.
        s.file.flush();
    }
    // Walks from the innermost capture outwards, giving each its own copy of the text.
    for (Capture* c = s.capture; c; c = c->outer_) c->lines_.push_back({level, std::string(text)});
}

void info(std::string_view text) {
    write(Level::Info, text);
}
void warn(std::string_view text) {
    write(Level::Warning, text);
}
void error(std::string_view text) {
    write(Level::Error, text);
}
void debug(std::string_view text) {
    write(Level::Debug, text);
}

// The old file is closed first, so a failed open leaves file logging off.
bool openFile(const std::string& path) {
    State& s = state();
    if (s.file.is_open()) s.file.close();
    if (path.empty()) return true;
    s.file.open(path, std::ios::app);
    return s.file.is_open();
}

void setStderr(bool on) {
    state().toStderr = on;
}
void setVerbose(bool on) {
    state().verbose = on;
}

Capture::Capture() : outer_(state().capture) {
    state().capture = this;
}
// Captures form a stack, so they must be destroyed in reverse order of construction, as scoped
// objects are.
Capture::~Capture() {
    state().capture = outer_;
}

std::vector<std::string> Capture::texts(Level level) const {
    std::vector<std::string> out;
    for (const Line& l : lines_)
        if (l.level == level) out.push_back(l.text);
    return out;
}

bool Capture::contains(std::string_view fragment) const {
    return count(fragment) > 0;
}

// Counts matching lines, not occurrences; an empty fragment matches every line.
size_t Capture::count(std::string_view fragment) const {
    size_t n = 0;
    for (const Line& l : lines_)
        if (l.text.find(fragment) != std::string::npos) ++n;
    return n;
}

}  // namespace eng::log
