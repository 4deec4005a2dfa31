/*
 * Builds the window's words from the tables in texts.h. Help entries are made from kKeys for a
 * runtime's Offer bits, and helpText joins them into one text. Failure messages are chosen by
 * problem. The %1/%2 filler and the comma grouping serve both the help and the progress texts.
 */
#include "window/texts.h"

#include "core/anchor_store.h"
#include "core/count_text.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <iterator>
#include <limits>

namespace chaos {

namespace {

// A count of a few, in words, as the help writes it.
std::string inWords(int n) {
    static constexpr const char* kWords[] = {"no", "one", "two", "three", "four", "five",
                                             "six", "seven", "eight", "nine", "ten"};
    // Ten and below come out as words, anything else as digits: 10 gives "ten", 11 gives "11".
    return n >= 0 && n < static_cast<int>(std::size(kWords)) ? kWords[n] : std::to_string(n);
}

// A row's text with its values filled in.
std::string filled(const KeyRow& row, const char* text) {
    // With kKeyStep 1 and kShiftKeyStep 10, a move row's %1 becomes "one pixel" and its %2 "ten".
    if (row.does == Does::Move)
        return filledIn(text, inWords(kKeyStep) + (kKeyStep == 1 ? " pixel" : " pixels"), inWords(kShiftKeyStep));
    if (row.does == Does::Run && row.command == Command::Save)
        return filledIn(text, kSaveName);
    return text;
}

// A text as a message quotes it: its first 40 characters (UTF-8's, never
// part of one).
std::string quoted(const std::string& text) {
    constexpr std::size_t kShown = 40;
    std::size_t end = 0;
    // Only bytes that are not UTF-8 continuation bytes (10xxxxxx) start a character. The loop
    // breaks at the byte where the 41st character starts, so 45 ASCII characters give end 40 plus
    // the ellipsis, while exactly 40 keep all without one.
    for (std::size_t characters = 0; end < text.size(); ++end) {
        const bool starts = (static_cast<unsigned char>(text[end]) & 0xC0) != 0x80;
        if (starts && characters++ == kShown)
            break;
    }
    std::string shown(1, '"');
    shown.append(text, 0, end).append(end < text.size() ? "...\"" : "\"");
    return shown;
}

} // namespace

std::string failureText(const Failure& failure) {
    const std::string& value = failure.value;
    switch (failure.problem) {
    // The bounds are int16's: -32768 to 32767.
    case Problem::AnchorOutOfRange:
        return "That point lies outside the range an anchor can be kept in (" +
               std::to_string(std::numeric_limits<std::int16_t>::min()) + " to " +
               std::to_string(std::numeric_limits<std::int16_t>::max()) + " twips from the drawing area's corner).";
    case Problem::TooManyAnchors:
        return "Too many anchor points: at most " + std::to_string(AnchorStore::kMaxAnchors) + " can be placed.";
    case Problem::NoSuchAnchor: return "There is no anchor point number " + value + ".";
    case Problem::CountNotANumber:
        return "The number of dots must be a number, such as 10000 or 1e6; " + quoted(value) +
               " is not. Digits with an optional sign, decimal point and exponent are "
               "accepted. Correct it and right-click again: the anchor points are kept.";
    case Problem::CountTooLarge:
        return "At most " + std::to_string(kMaxDots) + " dots can be drawn at once; " + quoted(value) +
               " is more. The anchor points are kept.";
    case Problem::AreaNotFinite:
        return "The drawing area's place or size is not a usable number, so no start point can be chosen.";
    case Problem::StartTooFar: return "The start point lies too far outside the drawing area to draw from.";
    case Problem::OutOfMemory: return "There is not enough memory to finish this. What was drawn so far is kept.";
    case Problem::Unexpected: return "Something went wrong: " + value + ". What was drawn so far is kept.";
    case Problem::Unknown: return "Something went wrong. What was drawn so far is kept.";
    }
    // Reached only for a problem value that no case names.
    return "";
}

// Modifiers are always written in the order Ctrl, Alt, Shift, Meta. Then comes the table's word,
// or a single character in upper case, or the key as it is: "s" with kCtrl gives "Ctrl+S".
std::string ownKeyName(const std::string& key, std::int16_t shift) {
    std::string name;
    for (const auto& [bit, written] : {std::pair<std::int16_t, const char*>{kCtrl, "Ctrl+"}, {kAlt, "Alt+"}, {kShift, "Shift+"}, {kMeta, "Meta+"}})
        if (shift & bit)
            name += written;
    for (const auto& [named, word] : kKeyWords)
        if (key == named)
            return name + word;
    return name + (key.size() == 1 ? std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(key[0])))) : key);
}

std::vector<HelpEntry> helpEntries(unsigned offers, const KeyNamer& keyName) {
    // A row's own name comes first. Otherwise the toolkit's name is used, falling back to
    // ownKeyName when there is no namer or it returns "".
    const auto nameOf = [&](const KeyRow& row) {
        if (row.name)
            return std::string(row.name);
        std::string name = keyName ? keyName(row.key, row.shift) : "";
        return name.empty() ? ownKeyName(row.key, row.shift) : name;
    };
    std::vector<HelpEntry> entries;
    for (const auto& row : kKeys) {
        // A row the runtime lacks adds only its `without` paragraph, with %1 as the key's name,
        // e.g. "Browsers keep Ctrl+Q ...".
        if (!offered(row, offers)) {
            if (row.without)
                entries.push_back({HelpEntry::Paragraph, &row, {}, {}, filledIn(row.without, nameOf(row)), ""});
            continue;
        }
        if (row.shown == Shown::Hidden)
            continue;
        // These rows join the entry just before them, so kKeys must never put one first. Or rows
        // name their key in the help and the manual, OrInManual rows in the manual alone.
        if (row.shown == Shown::Or || row.shown == Shown::OrInManual) {
            if (row.shown == Shown::Or)
                entries.back().keys.push_back(nameOf(row));
            entries.back().manualKeys.push_back(nameOf(row));
            continue;
        }
        // A row that does nothing and has no name is a heading; its help is the heading's text.
        if (row.does == Does::Nothing && !row.name) {
            entries.push_back({HelpEntry::Heading, &row, {}, {}, row.help, row.manual ? row.manual : ""});
            continue;
        }
        // Where a row has no manual text, the manual repeats the help.
        entries.push_back({row.shown == Shown::SameLine ? HelpEntry::SameLine : HelpEntry::Line, &row, {nameOf(row)},
                           {nameOf(row)}, filled(row, row.help), filled(row, row.manual ? row.manual : row.help)});
    }
    return entries;
}

std::string helpText(unsigned offers, const KeyNamer& keyName) {
    std::string text;
    for (const auto& entry : helpEntries(offers, keyName)) {
        if (entry.kind == HelpEntry::Heading || entry.kind == HelpEntry::Paragraph) {
            // Headings and paragraphs are parted by a blank line, with none before the first.
            text += (text.empty() ? "" : "\n\n") + entry.says;
            continue;
        }
        // Without a namer this yields lines such as "\nSpace or Return: place an anchor point at
        // the keyboard point."
        text += entry.kind == HelpEntry::SameLine ? "  " : "\n";
        for (std::size_t i = 0; i < entry.keys.size(); ++i)
            text += (i ? " or " : "") + entry.keys[i];
        text += ": " + entry.says + ".";
    }
    return text;
}

std::string filledIn(std::string text, const std::string& first, const std::string& second) {
    // Each mark is replaced at its first occurrence only, and a missing mark leaves the text as it
    // is.
    for (const auto& [mark, value] : {std::pair<const char*, const std::string&>{"%1", first}, {"%2", second}})
        if (const auto at = text.find(mark); at != std::string::npos)
            text.replace(at, 2, value);
    return text;
}

std::string groupedDigits(std::uint64_t n) {
    std::string digits = std::to_string(n);
    // Commas go in from the right: "1234567" becomes "1234,567", then "1,234,567".
    for (auto at = digits.size(); at > 3; at -= 3)
        digits.insert(at - 3, 1, ',');
    return digits;
}

std::string progressLine(std::uint64_t done, std::uint64_t total) {
    return filledIn(kProgressText, groupedDigits(done), groupedDigits(total));
}

// A total of zero counts as 100%, and `done` is capped at `total`, so 999 of 1000 gives "99%".
std::string progressPercent(std::uint64_t done, std::uint64_t total) {
    // (done * 100 stays far inside 64 bits: a draw has at most kMaxDots passes.)
    return filledIn(kProgressPercentText, std::to_string(total ? std::min(done, total) * 100 / total : 100));
}

} // namespace chaos
