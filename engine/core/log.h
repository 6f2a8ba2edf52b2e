// The debug log: information, warnings and errors, to stderr and to any sinks tests install.
#pragma once

#include <exception>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace eng::log {

enum class Level { Info, Warning, Error };

struct Entry {
    Level level;
    std::string text;
    // The exception the line reports, when the engine caught one (a hook, a callback chain, a
    // routine step): checks ask it for its type rather than read its text.
    std::exception_ptr raised = nullptr;
};

void info(std::string_view text);
void warning(std::string_view text);
void error(std::string_view text);
// An error line reporting a caught exception, which the entry keeps.
void error(std::string_view text, std::exception_ptr raised);
void write(Level level, std::string_view text);

// Whether lines also go to stderr (on by default; headless tools may turn it off).
void setEcho(bool on);
// Whether information lines go to stderr too (off by default: a player sees only warnings and
// errors, what asks for action; the programs' --verbose turns it on). Captures get every line.
void setVerbose(bool on);

// Collects every line written while it lives; tests read `entries`.
class Capture {
public:
    Capture();
    ~Capture();
    Capture(const Capture&) = delete;
    Capture& operator=(const Capture&) = delete;

    std::vector<Entry> entries;
    bool contains(std::string_view text, Level level) const;
    bool contains(std::string_view text) const;
    size_t count(Level level) const;
};

}  // namespace eng::log
