// Reading and rendering ".music" tunes; the directives are listed in music.h.
#include "engine/audio/music.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/audio/dc_blocker.h"
#include "engine/audio/definition_text.h"
#include "engine/audio/tone.h"

namespace eng::audio {
namespace {

// Checked in read() before room for samples is taken, so an overlong tune fails early.
constexpr float kMaxSongSeconds = 120;

struct Instrument {
    std::string name;
    ToneShape shape;
    float slideSemitones = 0;
    float slideSeconds = 0;
};

// The default is a rest, which notesOf relies on for instruments without a row.
struct Step {
    enum class Kind { Note, Hold, Rest } kind = Kind::Rest;
    float hz = 0;
};

// rows and rowLines share an index and are resized together. They may be shorter than the song's
// instrument list, because an instrument can be defined after the pattern.
struct Pattern {
    std::string name;
    int line = 0;
    std::vector<std::vector<Step>> rows;  // by instrument index; empty: silent in this pattern
    std::vector<int> rowLines;            // the last line of each instrument's row
};

// order holds indexes into patterns, since pointers would break when the vector grows. An
// orderLine of 0 means no song line was read.
struct Song {
    float gainDb = 0;  // the whole tune's level
    float tempo = 120;
    float stepsPerBeat = 4;
    std::vector<Instrument> instruments;
    std::vector<Pattern> patterns;
    std::vector<size_t> order;
    int orderLine = 0;
};

// Words that readName refuses as names. A row begins with its instrument's name and apply looks
// for its own directives first, so a row for an instrument called 'tempo' would be taken as a
// tempo change.
bool isKeyword(std::string_view word) {
    for (std::string_view k :
         {"tempo", "gain", "steps", "instrument", "pattern", "song", "slide", "wave", "duty",
          "volume", "attack", "decay", "sustain", "release", "vibrato", "lowpass"}) {
        if (word == k) return true;
    }
    return false;
}

// The pointer is good only until the vector next grows; callers that keep the result turn it into
// an index.
template <class T>
const T* findNamed(const std::vector<T>& items, std::string_view name) {
    for (const T& item : items)
        if (item.name == name) return &item;
    return nullptr;
}

// Fills a Song line by line, with section_ telling where a row or tone line belongs. Names must be
// defined above the line that uses them. A failed line may leave the song half changed, so read()
// throws it away.
class MusicReader {
  public:
    explicit MusicReader(Song& song) : song_(song) {}

    // Needs a line of at least one word. tempo, gain and steps leave section_ alone, so they may
    // stand inside an instrument or a pattern without ending it.
    bool apply(const DefinitionLine& line, std::string& problem) {
        std::string_view directive = line.words[0];
        if (directive == "tempo") {
            return readNumber(line, 1, 30, 300, song_.tempo, problem) &&
                   noWordsAfter(line, 2, problem);
        }
        if (directive == "gain") {
            return readNumber(line, 1, -40, 20, song_.gainDb, problem) &&
                   noWordsAfter(line, 2, problem);
        }
        if (directive == "steps") return readSteps(line, problem);
        if (directive == "instrument") return startInstrument(line, problem);
        if (directive == "pattern") return startPattern(line, problem);
        if (directive == "song") return readOrder(line, problem);
        switch (section_) {
            case Section::Instrument:
                return applyToInstrument(line, problem);
            case Section::Pattern:
                return addRow(line, problem);
            case Section::None:
                break;
        }
        // With no section open the line is wrong either way; the trial on a throwaway shape only
        // tells a misplaced tone directive from an unknown word. Its own message is overwritten.
        ToneShape scratch;
        if (directive == "slide" ||
            applyToneDirective(line, scratch, problem) != ToneDirective::NotMine) {
            problem =
                std::string(directive) + ": outside an instrument (write 'instrument NAME' first)";
        } else {
            problem = "unknown directive '" + std::string(directive) + "'";
        }
        return false;
    }

  private:
    enum class Section { None, Instrument, Pattern };

    bool readSteps(const DefinitionLine& line, std::string& problem) {
        if (!readNumber(line, 1, 1, 16, song_.stepsPerBeat, problem)) return false;
        // 2.5 passes the range check and is caught here, as its floor is 2.
        if (song_.stepsPerBeat != std::floor(song_.stepsPerBeat)) {
            problem = "steps: '" + std::string(line.words[1]) + "' is not a whole number";
            return false;
        }
        return noWordsAfter(line, 2, problem);
    }

    bool readName(const DefinitionLine& line, std::string& problem) {
        if (line.words.size() < 2) {
            problem = std::string(line.words[0]) + ": needs a name";
            return false;
        }
        if (isKeyword(line.words[1])) {
            problem = std::string(line.words[0]) + ": '" + std::string(line.words[1]) +
                      "' is a directive, not a name";
            return false;
        }
        return noWordsAfter(line, 2, problem);
    }

    bool startInstrument(const DefinitionLine& line, std::string& problem) {
        if (!readName(line, problem)) return false;
        if (findNamed(song_.instruments, line.words[1])) {
            problem = "instrument: '" + std::string(line.words[1]) + "' is already defined";
            return false;
        }
        song_.instruments.emplace_back().name = line.words[1];
        section_ = Section::Instrument;
        return true;
    }

    bool startPattern(const DefinitionLine& line, std::string& problem) {
        if (!readName(line, problem)) return false;
        if (findNamed(song_.patterns, line.words[1])) {
            problem = "pattern: '" + std::string(line.words[1]) + "' is already defined";
            return false;
        }
        Pattern& pattern = song_.patterns.emplace_back();
        pattern.name = line.words[1];
        pattern.line = line.number;
        section_ = Section::Pattern;
        return true;
    }

    // section_ is Instrument only after startInstrument has added one, so back() is valid.
    bool applyToInstrument(const DefinitionLine& line, std::string& problem) {
        Instrument& instrument = song_.instruments.back();
        if (line.words[0] == "slide") {
            // 'slide -12 0.1' drops each note an octave in a tenth of a second.
            return readNumber(line, 1, -48, 48, instrument.slideSemitones, problem) &&
                   readNumber(line, 2, 0.001f, 10, instrument.slideSeconds, problem) &&
                   noWordsAfter(line, 3, problem);
        }
        switch (applyToneDirective(line, instrument.shape, problem)) {
            case ToneDirective::Applied:
                return true;
            case ToneDirective::Failed:
                return false;
            case ToneDirective::NotMine:
                break;
        }
        if (findNamed(song_.instruments, line.words[0])) {
            problem = std::string(1, '\'');
            problem.append(line.words[0]);
            problem += "': a row outside a pattern";
        } else {
            problem = "unknown directive '" + std::string(line.words[0]) + "'";
        }
        return false;
    }

    bool addRow(const DefinitionLine& line, std::string& problem) {
        Pattern& pattern = song_.patterns.back();
        const Instrument* instrument = findNamed(song_.instruments, line.words[0]);
        if (!instrument) {
            problem = "pattern '" + pattern.name + "': unknown instrument '" +
                      std::string(line.words[0]) + "'";
            return false;
        }
        size_t index = static_cast<size_t>(instrument - song_.instruments.data());
        // The first row makes places for the instruments defined so far. Later rows of the pattern
        // change nothing here, as a new instrument line would have closed it.
        pattern.rows.resize(song_.instruments.size());
        pattern.rowLines.resize(song_.instruments.size());
        // Overwritten by each further line for the instrument, so a wrong length is reported where
        // the row ends.
        pattern.rowLines[index] = line.number;
        // 'lead C5 - | . E5' adds four steps: a note, a hold, a rest and a note.
        for (size_t i = 1; i < line.words.size(); ++i) {
            std::string_view word = line.words[i];
            if (word == "|") continue;
            Step step;
            if (word == "-") {
                step.kind = Step::Kind::Hold;
            } else if (word == ".") {
                step.kind = Step::Kind::Rest;
            } else if (std::optional<float> hz = parseNoteName(word)) {
                step = Step{Step::Kind::Note, *hz};
            } else {
                problem = "pattern '" + pattern.name + "': '" + std::string(word) +
                          "' is neither a note, '-' (hold) nor '.' (silence)";
                return false;
            }
            pattern.rows[index].push_back(step);
        }
        return true;
    }

    bool readOrder(const DefinitionLine& line, std::string& problem) {
        if (line.words.size() < 2) {
            problem = "song: needs the names of patterns";
            return false;
        }
        // A second song line replaces the first instead of adding to it.
        song_.order.clear();
        song_.orderLine = line.number;
        for (size_t i = 1; i < line.words.size(); ++i) {
            const Pattern* p = findNamed(song_.patterns, line.words[i]);
            if (!p) {
                problem = "song: unknown pattern '" + std::string(line.words[i]) + "'";
                return false;
            }
            song_.order.push_back(static_cast<size_t>(p - song_.patterns.data()));
        }
        // A row or tone line after this one is refused until an instrument or pattern is started.
        section_ = Section::None;
        return true;
    }

    Song& song_;
    Section section_ = Section::None;
};

size_t patternSteps(const Pattern& p) {
    size_t steps = 0;
    for (const auto& row : p.rows) steps = std::max(steps, row.size());
    return steps;
}

// Every row of a pattern must be as long as the longest, or the parts would drift apart.
bool checkPatterns(const Song& song, const std::string& fileName, std::string& error) {
    for (const Pattern& p : song.patterns) {
        size_t steps = patternSteps(p);
        // Catches a pattern without rows and one whose rows hold only names or bars. A pattern
        // that passes has at least one step, so the tune cannot have zero length.
        if (steps == 0) {
            error = at(fileName, p.line, "pattern '" + p.name + "' has no steps");
            return false;
        }
        // notesOf indexes a row up to the pattern's length without a check, which stays in bounds
        // only because uneven rows are refused here. An empty row passes.
        for (size_t i = 0; i < p.rows.size(); ++i) {
            if (!p.rows[i].empty() && p.rows[i].size() != steps) {
                error = at(fileName, p.rowLines[i],
                           "pattern '" + p.name + "': '" + song.instruments[i].name + "' has " +
                               std::to_string(p.rows[i].size()) + " steps, the longest row has " +
                               std::to_string(steps));
                return false;
            }
        }
    }
    return true;
}

// Steps are counted from the start of the song, not of the pattern.
struct Note {
    size_t startStep = 0;
    size_t steps = 0;
    float hz = 0;
};

// The notes one instrument plays through the whole song.
std::vector<Note> notesOf(const Song& song, size_t instrument) {
    std::vector<Note> notes;
    // Kept outside the pattern loop, so a hold that opens a pattern lengthens the last note of the
    // one before. With 'C4 -' followed by '- E4', the C4 starts at step 0 and lasts 3 steps, and
    // the E4 starts at step 3.
    bool sounding = false;
    size_t step = 0;
    for (size_t index : song.order) {
        const Pattern& p = song.patterns[index];
        size_t steps = patternSteps(p);
        // Null when the instrument has no row here or was defined after the pattern. Its steps
        // then count as rests: they end a held note and still advance step, so later notes stay in
        // time.
        const std::vector<Step>* row = instrument < p.rows.size() && !p.rows[instrument].empty()
                                           ? &p.rows[instrument]
                                           : nullptr;
        for (size_t i = 0; i < steps; ++i, ++step) {
            Step s = row ? (*row)[i] : Step{};
            if (s.kind == Step::Kind::Note) {
                notes.push_back(Note{step, 1, s.hz});
                sounding = true;
            } else if (s.kind == Step::Kind::Hold && sounding) {
                // sounding is true only once a note has been added, so back() is valid. A hold
                // after a rest stays silent.
                ++notes.back().steps;
            } else {
                sounding = false;
            }
        }
    }
    return notes;
}

}  // namespace

// The parsed song plus a cursor: instrument, then note, then the writer. The cursor survives
// between makeSome calls, which lets the work stop and resume inside a note.
struct TuneSynthesis::State {
    Song song;
    double stepSeconds = 0;
    size_t frames = 0;
    std::vector<float> samples;  // made by the first makeSome, on the thread that makes the tune
    size_t instrument = 0;       // the instrument being written
    std::vector<Note> notes;     // its notes
    size_t note = 0;             // the next of them
    uint32_t seed = 0;
    std::optional<ToneWriter> writer;  // the note in the middle of being written

    bool done() const { return instrument >= song.instruments.size(); }

    // Moves on to the next instrument that has notes (or to the end).
    void settle() {
        // The writer counts as work left, because note already points past the last note while
        // that one is being written. Without this check the tune's final note could be cut off
        // where a budget ends.
        while (!done() && note >= notes.size() && !writer) {
            if (++instrument >= song.instruments.size()) return;
            startInstrument();
        }
    }
    void startInstrument() {
        notes = notesOf(song, instrument);
        note = 0;
        // makeSome adds 1 before each note, so a seed depends on the instrument and the note's
        // place, not on how the work is split: instrument 2 starts at 15838 and its first note
        // gets 15839.
        seed = static_cast<uint32_t>(instrument) * 7919u;
    }
};

std::unique_ptr<TuneSynthesis> TuneSynthesis::read(std::string_view text,
                                                   const std::string& fileName,
                                                   std::string& error) {
    auto state = std::make_unique<State>();
    Song& song = state->song;
    MusicReader reader(song);
    for (const DefinitionLine& line : splitDefinition(text)) {
        std::string problem;
        if (!reader.apply(line, problem)) {
            error = at(fileName, line.number, problem);
            return nullptr;
        }
    }
    if (song.patterns.empty()) {
        error = fileName + ": the tune has no patterns";
        return nullptr;
    }
    if (!checkPatterns(song, fileName, error)) return nullptr;
    if (song.order.empty()) {
        for (size_t i = 0; i < song.patterns.size(); ++i) song.order.push_back(i);
    }

    // Worked out after the last line is read, since tempo and steps may follow the patterns. At
    // tempo 120 with 4 steps a beat it is 60 / 480 = 0.125 s, so 960 steps just fit the limit.
    const double stepSeconds = 60.0 / (double(song.tempo) * song.stepsPerBeat);
    size_t totalSteps = 0;
    for (size_t index : song.order) totalSteps += patternSteps(song.patterns[index]);
    if (totalSteps * stepSeconds > kMaxSongSeconds) {
        int line = song.orderLine ? song.orderLine : song.patterns.front().line;
        error = at(fileName, line,
                   "song: " + formatNumber(static_cast<float>(totalSteps * stepSeconds)) +
                       " s long, at most " + formatNumber(kMaxSongSeconds) + " s");
        return nullptr;
    }
    state->stepSeconds = stepSeconds;
    // Rounded once from the total, as note starts are in makeSome, so errors do not add up. At
    // tempo 140, 4 steps a beat and 48000 frames a second, seven steps make 36000 frames; seven
    // steps rounded singly to 5143 would make 36001.
    state->frames =
        static_cast<size_t>(std::llround(double(totalSteps) * stepSeconds * kMixerRate));
    if (!song.instruments.empty()) state->startInstrument();
    state->settle();
    return std::unique_ptr<TuneSynthesis>(new TuneSynthesis(std::move(state)));
}

TuneSynthesis::TuneSynthesis(std::unique_ptr<State> state) : state_(std::move(state)) {}
// Defined here, where State is complete: the unique_ptr cannot delete a type that is only
// declared.
TuneSynthesis::~TuneSynthesis() = default;

size_t TuneSynthesis::frames() const {
    return state_->frames;
}

bool TuneSynthesis::done() const {
    return state_->done();
}

bool TuneSynthesis::makeSome(size_t budget) {
    State& s = *state_;
    if (s.samples.size() != s.frames) s.samples.assign(s.frames, 0.0f);
    while (!s.done() && budget > 0) {
        if (!s.writer) {
            const Instrument& instrument = s.song.instruments[s.instrument];
            // settle leaves a note to read whenever there is no writer and the tune is not done,
            // so the index is in range.
            const Note& note = s.notes[s.note++];
            PitchGlide pitch{note.hz, note.hz, 0, true};
            if (instrument.slideSemitones != 0) {
                // Twelve semitones double the frequency, so -12 takes 440 Hz down to 220 Hz.
                pitch.to = note.hz * std::pow(2.0f, instrument.slideSemitones / 12.0f);
                pitch.seconds = instrument.slideSeconds;
            }
            size_t start = static_cast<size_t>(
                std::llround(double(note.startStep) * s.stepSeconds * kMixerRate));
            s.writer.emplace(instrument.shape, pitch, double(note.steps) * s.stepSeconds, start,
                             true, ++s.seed);
        }
        // Every note costs a little even when it is short, so an empty budget always ends.
        budget -= std::min(budget, std::max<size_t>(1, s.writer->write(s.samples, budget)));
        // The finished writer must go before settle runs. Otherwise settle would take it for work
        // left and stay on this instrument, and the next pass could read past the end of its
        // notes.
        if (s.writer->done()) s.writer.reset();
        s.settle();
    }
    return s.done();
}

std::shared_ptr<const Clip> TuneSynthesis::take() {
    // If makeSome never ran, the clip is silence of the right length.
    if (state_->samples.size() != state_->frames) state_->samples.assign(state_->frames, 0.0f);
    if (const float dB = state_->song.gainDb; dB != 0) {
        const float gain = std::pow(10.0f, dB / 20.0f);
        for (float& x : state_->samples) x *= gain;
    }
    blockDc(state_->samples, /*loops=*/true);  // a tune always loops
    // The samples are moved out, so the tune has none left to give a second time.
    return std::make_shared<const Clip>(1, std::move(state_->samples));
}

std::shared_ptr<const Clip> parseMusic(std::string_view text, const std::string& fileName,
                                       std::string& error) {
    auto tune = TuneSynthesis::read(text, fileName, error);
    if (!tune) return nullptr;
    tune->makeSome(SIZE_MAX);
    return tune->take();
}

}  // namespace eng::audio
