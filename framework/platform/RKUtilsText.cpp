/*
 * Supplies clock readings, random numbers, a tap throttle, and helpers that edit, compare and
 * parse text. Null C strings are turned into empty text by orEmpty, so the helpers can treat the
 * two alike. Overloads taking a std::string reference edit it in place, while their C-string twins
 * work on a copy and return it. The splitting and parsing functions append to the caller's vector
 * without clearing it. Malformed text is not reported: the parsers fall back on zero, black or the
 * values the caller already had.
 */
#include "framework/platform/RKUtils.h"

#include "engine/core/Clock.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iomanip>
#include <sstream>

namespace {

const char* orEmpty(const char* text) {
    return text ? text : "";
}

// Zero padding up to width 9; from 10 on the width has no leading zero in the original
// "%%%02dd" conversion and pads with blanks; a negative width pads on the right.
std::string formatNumber(int n, int width) {
    // Number 7 gives "007" for width 3, and "7" followed by two blanks for width -3.
    const char* format = width >= 0 && width <= 9 ? "%0*d" : "%*d";
    // The first call only measures, so the text gets its exact length; the second may write one
    // more byte, the terminator that std::string keeps behind its characters.
    int length = std::snprintf(nullptr, 0, format, width, n);
    std::string text(static_cast<std::size_t>(length), '\0');
    std::snprintf(text.data(), text.size() + 1, format, width, n);
    return text;
}

std::string localTime(const char* format) {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::ostringstream out;
    out << std::put_time(&local, format);
    return out.str();
}

// The decimal value of text[begin, end), read as atof reads it; 0 for an empty range.
float decimalBetween(const std::string& text, std::size_t begin, std::size_t end) {
    return begin < end ? std::strtof(text.substr(begin, end - begin).c_str(), nullptr) : 0.0f;
}

// Cut to the low 8 bits, as a colour channel read with atoi and stored in a byte.
std::uint8_t channel(const std::string& text) {
    return static_cast<std::uint8_t>(std::strtol(text.c_str(), nullptr, 10) & 0xFF);
}

} // namespace

// Time of the last accepted tap for each key, in milliseconds; refused taps leave it alone.
std::map<std::string, std::int64_t> RKUtils::s_lastClicks;

// ---- time, random numbers and the tap throttle

std::int64_t RKUtils::millisecond() {
    return engine::Clock::nowMillis();
}

// The first tap of a key is recorded and accepted. Later ones need more than ms milliseconds since
// the last accepted tap: with ms 500 and taps at 1000, 1500 and 1501, the second is refused and
// the third accepted. A null key shares the entry of the empty key.
bool RKUtils::canClick(const char* key, long ms) {
    std::int64_t now = millisecond();
    auto [entry, added] = s_lastClicks.try_emplace(orEmpty(key), now);
    if (added) {
        return true;
    }
    if (now - entry->second <= ms) {
        return false;
    }
    entry->second = now;
    return true;
}

// Seconds of the program's clock, as millisecond() tells time: on the virtual clock of tests and
// scripted runs the same input then plays the same game.
void RKUtils::randomize() {
    // Whole seconds are the seed, so two calls within the same second restart the same sequence.
    std::srand(static_cast<unsigned int>(millisecond() / 1000));
}

// Gives 0 to n - 1 for a positive n; zero is answered apart because the remainder by zero is
// undefined.
int RKUtils::randomInt(int n) {
    return n == 0 ? 0 : std::rand() % n;
}

std::string RKUtils::getSystemYMDHMS() {
    return localTime("%Y%m%d%H%M%S");
}

std::string RKUtils::getSystemYMD() {
    return localTime("%Y%m%d");
}

// ---- text

void RKUtils::stringAddInt(std::string& s, int n, int width) {
    s += formatNumber(n, width);
}

std::string RKUtils::stringAddInt(const char* s, int n, int width) {
    std::string text = orEmpty(s);
    stringAddInt(text, n, width);
    return text;
}

// Replaces the first occurrence only and tells whether there was one. An empty search text counts
// as not found, though std::string::find would match it at 0.
bool RKUtils::replace(std::string& s, const char* from, const char* to) {
    std::string searched = orEmpty(from);
    std::size_t at = searched.empty() ? std::string::npos : s.find(searched);
    if (at == std::string::npos) {
        return false;
    }
    s.replace(at, searched.size(), orEmpty(to));
    return true;
}

std::string RKUtils::replace(const char* s, const char* from, const char* to) {
    std::string text = orEmpty(s);
    replace(text, from, to);
    return text;
}

bool RKUtils::replaceAll(std::string& s, const char* from, const char* to) {
    std::string searched = orEmpty(from), replacement = orEmpty(to);
    // An empty search text also lands in this branch, as every text contains it, and the loop
    // condition then leaves s unchanged.
    if (replacement.find(searched) != std::string::npos) {
        // Searching again from the start would find the replacement itself forever: one pass instead.
        for (std::size_t at = s.find(searched); !searched.empty() && at != std::string::npos;
             at = s.find(searched, at + replacement.size())) {
            s.replace(at, searched.size(), replacement);
        }
        return true;
    }
    // Each round searches from the start, so matches formed by an earlier replacement go too:
    // removing "ab" from "aabb" leaves "ab", then nothing.
    while (replace(s, from, to)) {
    }
    return true;
}

std::string RKUtils::replaceAll(const char* s, const char* from, const char* to) {
    std::string text = orEmpty(s);
    replaceAll(text, from, to);
    return text;
}

// Runs of separators count as one and a trailing one adds no piece, but a leading one gives an
// empty first piece: ",a,,b," becomes "", "a", "b". Empty text gives one empty piece.
void RKUtils::split(const std::string& s, const char* sep, std::vector<std::string>& out) {
    std::string separator = orEmpty(sep);
    if (separator.empty()) {
        out.push_back(s);
        return;
    }
    std::size_t position = 0;
    while (true) {
        std::size_t found = s.find(separator, position);
        if (found == std::string::npos) {
            out.push_back(s.substr(position));
            return;
        }
        out.push_back(s.substr(position, found - position));
        // Skips any of the separator's characters, in any order, not just whole separators.
        position = s.find_first_not_of(separator, found + separator.size());
        if (position == std::string::npos) {
            return;
        }
    }
}

void RKUtils::split(const char* s, const char* sep, std::vector<std::string>& out) {
    split(std::string(orEmpty(s)), sep, out);
}

bool RKUtils::startWith(const std::string& s, const char* prefix) {
    return s.starts_with(orEmpty(prefix));
}

bool RKUtils::startWith(const char* s, const char* prefix) {
    return startWith(std::string(orEmpty(s)), prefix);
}

bool RKUtils::endWith(const std::string& s, const char* suffix) {
    return s.ends_with(orEmpty(suffix));
}

bool RKUtils::endWith(const char* s, const char* suffix) {
    return endWith(std::string(orEmpty(s)), suffix);
}

bool RKUtils::equals(const std::string& a, const char* b) {
    return a == orEmpty(b);
}

bool RKUtils::equals(const char* a, const char* b) {
    return std::strcmp(orEmpty(a), orEmpty(b)) == 0;
}

// ---- parsers

void RKUtils::parsePositionCString(const char* s, float& x, float& y) {
    parsePositionString(orEmpty(s), x, y);
}

// Expects one enclosing character on each side, as in "{12,34}", which gives 12 and 34. Without a
// comma x and y keep their values; an empty half, as in "{,34}", becomes 0.
void RKUtils::parsePositionString(const std::string& s, float& x, float& y) {
    std::size_t comma = s.find(',');
    if (comma == std::string::npos) {
        return;
    }
    x = decimalBetween(s, 1, comma);
    y = decimalBetween(s, comma + 1, s.size() - 1);
}

// Reads "255|128|0" as red, green and blue; with fewer than two bars the colour is black.
engine::Color3B RKUtils::parseColorString(const std::string& s) {
    std::size_t first = s.find('|');
    std::size_t second = first == std::string::npos ? first : s.find('|', first + 1);
    if (second == std::string::npos) {
        return engine::Color3B::BLACK;
    }
    return engine::Color3B(channel(s.substr(0, first)), channel(s.substr(first + 1, second - first - 1)),
                           channel(s.substr(second + 1)));
}

void RKUtils::parseIntString(const char* s, std::vector<int>& out) {
    std::string text = orEmpty(s);
    std::size_t begin = 0;
    while (begin < text.size()) {
        std::size_t comma = text.find(',', begin);
        std::size_t end = comma == std::string::npos ? text.size() : comma;
        // Empty pieces are skipped, while a piece without a number counts as 0: "1,,x,3" gives 1,
        // 0, 3.
        if (end > begin) {
            out.push_back(static_cast<int>(std::strtol(text.substr(begin, end - begin).c_str(), nullptr, 10)));
        }
        begin = end + 1;
    }
}
