// A run passed from one player to another with no server between them: the kept run's input and
// what it claims (its stage, the stage content's hash, the game's version, time, coins and
// score), packed small and written in the letters a link's fragment may hold, so that it travels
// as "#race=..." in a link or as a line in a file. The ball's places are left out: the receiving
// game finds them again by replaying the run, which is also how it checks it (run_check.h).
//
// The text is "r1." and then URL-safe base64 (no padding) of the packed bytes: the claim, the
// events (each its frame as a step from the one before, its kind, and for a press or a move its
// place as the exact floats), and a CRC-32 of all of it, so a link cut short or mistyped is told
// apart from a run that does not replay. A received text is someone else's input: every size is
// bounded, and anything that does not read is refused with the reason, never half taken.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/run_file.h"

namespace run_share {

// The tag the text starts with: a later layout of the bytes gets another.
inline constexpr std::string_view kTag = "r1.";
// The fragment key of a link: https://.../#race=r1....
inline constexpr std::string_view kLinkKey = "race=";
// The longest text taken in (a run of an hour's frantic dragging fits) and the most events.
inline constexpr size_t kMaxTextBytes = 256 * 1024;
inline constexpr size_t kMaxEvents = 60000;
// The longest run taken in: an hour of frames.
inline constexpr uint64_t kMaxFrames = 60ull * 60 * 60;

// The run's shared text ("r1...."): its events and claim; positions are not carried.
std::string Encode(const RunFile& run);

// The run a shared text holds, without positions; nullopt with `why` saying what is wrong with
// it ("the link is damaged: ...", "made by a later version of the game", ...). `text` may be the
// bare text, a whole link with "#race=" in it, or a file of such lines with '#' comments.
std::optional<RunFile> Decode(std::string_view text, std::string& why);

// The text of packed bytes as Encode lays them out, their CRC-32 added: for the fuzzer, which
// explores the layout itself rather than the letters around it.
std::string TextOfPacked(std::string_view packed);

// The shared text found in a link, a file's lines or the bare text; empty when there is none.
std::string_view FindShareText(std::string_view text);

// "run-stage1-0m51s.txt": the name the desktop writes a shared run to.
std::string ShareFileName(const RunFile& run);
// The file's whole text: a comment line saying what it is, and the link's line.
std::string ShareFileText(const RunFile& run);

}  // namespace run_share
