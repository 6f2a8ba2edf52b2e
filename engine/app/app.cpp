/*
 * Supplies the program with calendar arithmetic, a wall clock, the data folder's location, random
 * numbers and the path of its own executable. Dates become plain second counts and back, with no
 * time zone involved, so adding time is integer addition. The clock reads the system's local time
 * unless a fixed moment is set, which then wins.
 */
#include "engine/app/app.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <sstream>

namespace eng {

namespace {
// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's civil algorithms).
std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    // Years are counted from March, so that a leap day falls at the end of its year: February 2024
    // belongs to 2023.
    y -= m <= 2;
    // Rounds down for negative years too, which keeps the year within the era between 0 and 399;
    // year -1 gives era -1, not 0.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // Months run from March as 0, and (153 * month + 2) / 5 gives the days before each: April is
    // 1, so 155 / 5 = 31.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // An era of 400 years has 146097 days, and 719468 moves day zero from 0000-03-01 to
    // 1970-01-01. That date gives era 4 and day 135080 of it: 584388 + 135080 - 719468 = 0.
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}
void civilFromDays(std::int64_t z, int& y, int& m, int& d) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // Takes the leap days out before dividing by 365. The era's last day, 146096, becomes 145999
    // and gives year 399; undivided by this correction it would give 400.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t yy = static_cast<std::int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(yy + (m <= 2));
}
int daysInMonth(int y, int m) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return m == 2 && leap ? 29 : days[m - 1];
}
}  // namespace

bool DateTime::valid() const {
    // The month is checked before daysInMonth() uses it as a table index.
    if (year < 1 || year > 9999 || month < 1 || month > 12) return false;
    if (day < 1 || day > daysInMonth(year, month)) return false;
    return hour >= 0 && hour < 24 && minute >= 0 && minute < 60 && second >= 0 && second < 60;
}

std::int64_t DateTime::toSeconds() const {
    return daysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) * 86400 + hour * 3600 +
           minute * 60 + second;
}

DateTime DateTime::fromSeconds(std::int64_t s) {
    // Rounds down, so the remainder is never negative: -1 gives day -1 and remainder 86399, which
    // is 1969-12-31 23:59:59.
    std::int64_t days = s >= 0 ? s / 86400 : -((-s + 86399) / 86400);
    std::int64_t rem = s - days * 86400;
    DateTime t;
    civilFromDays(days, t.year, t.month, t.day);
    t.hour = static_cast<int>(rem / 3600);
    t.minute = static_cast<int>(rem / 60 % 60);
    t.second = static_cast<int>(rem % 60);
    return t;
}

std::string DateTime::toString() const {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", year, month, day, hour, minute, second);
    return buf;
}

App::App() : dataPath_(defaultDataPath()) {}

std::string App::defaultDataPath() {
    if (const char* env = std::getenv("SANSHI_DATA_DIR"); env && *env) return env;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/sanshi";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/sanshi";
    return "./sanshi-data";
}

DateTime App::now() const {
    if (fixedNow_) return *fixedNow_;
    std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    // The C library counts years from 1900 and months from 0. A leap second may be reported as 60,
    // which valid() would refuse, so it is held at 59.
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
            std::min(local.tm_sec, 59)};
}

// Leaves the clock fixed at the new moment, even if it was running before; it stands still until
// useSystemClock().
void App::advanceClock(std::int64_t seconds) { fixedNow_ = now().addSeconds(seconds); }

float App::randomValue() {
    // 2^24 + 1 equally likely values from 0 to 1 inclusive.
    std::uniform_int_distribution<std::uint32_t> d(0, 1u << 24);
    // A float holds every whole number up to 2^24 exactly, so no two draws merge and the largest
    // gives exactly 1.
    return static_cast<float>(d(rng_)) / static_cast<float>(1u << 24);
}

int App::randomRange(int lo, int hi) {
    // An empty range gives lo without drawing, so the random sequence does not move on.
    if (hi <= lo) return lo;
    std::uniform_int_distribution<int> d(lo, hi - 1);
    return d(rng_);
}

namespace {
std::string programOnPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "");
    for (std::string dir; std::getline(dirs, dir, ':');) {
        // An empty entry in PATH, as in "/bin::/usr/bin", means the current folder.
        const std::filesystem::path candidate = std::filesystem::path(dir.empty() ? "." : dir) / name;
        if (::access(candidate.c_str(), X_OK) == 0) return candidate.string();
    }
    return {};
}
}  // namespace

std::string executablePath(const char* argv0) {
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) return self.string();
    return argv0 ? programPath(argv0) : std::string();
}

std::string programPath(const std::string& program) {
    if (program.empty()) return {};
    const std::string found = program.find('/') != std::string::npos ? program : programOnPath(program);
    std::error_code ec;
    if (found.empty() || !std::filesystem::is_regular_file(found, ec)) return {};
    // Makes a relative path absolute and resolves links, so the result stays right if the current
    // folder changes later.
    const std::filesystem::path absolute = std::filesystem::weakly_canonical(found, ec);
    return ec ? std::string() : absolute.string();
}

}  // namespace eng
