/*
 * Sends every log line through one function, which stores it in each live Capture and then perhaps
 * prints it to stderr. The echo and verbose switches govern only the printing. Captures join a
 * shared list when constructed and leave it when destroyed, so a line reaches just those alive
 * when it is written.
 */
#include "engine/core/log.h"

#include <algorithm>
#include <cstdio>

namespace eng::log {
namespace {
bool g_echo = true;
bool g_verbose = false;
std::vector<Capture*>& captures() {
    // Built on first use, so a Capture constructed during static initialisation still finds a
    // working list.
    static std::vector<Capture*> list;
    return list;
}
const char* prefix(Level l) {
    switch (l) {
        case Level::Info: return "[info] ";
        case Level::Warning: return "[warn] ";
        case Level::Error: return "[error] ";
    }
    return "";
}
}  // namespace

namespace {
void record(Level level, std::string_view text, const std::exception_ptr& raised) {
    for (Capture* c : captures()) c->entries.push_back({level, std::string(text), raised});
    // The length is passed explicitly because a string_view need not end in a null character.
    if (g_echo && (g_verbose || level != Level::Info)) std::fprintf(stderr, "%s%.*s\n", prefix(level), static_cast<int>(text.size()), text.data());
}
}  // namespace

void write(Level level, std::string_view text) { record(level, text, nullptr); }
void error(std::string_view text, std::exception_ptr raised) { record(Level::Error, text, raised); }
void info(std::string_view text) { write(Level::Info, text); }
void warning(std::string_view text) { write(Level::Warning, text); }
void error(std::string_view text) { write(Level::Error, text); }
void setEcho(bool on) { g_echo = on; }
void setVerbose(bool on) { g_verbose = on; }

Capture::Capture() { captures().push_back(this); }
// Removal is by address, so captures may end in any order.
Capture::~Capture() { std::erase(captures(), this); }

bool Capture::contains(std::string_view text, Level level) const {
    return std::any_of(entries.begin(), entries.end(), [&](const Entry& e) {
        // A substring match: empty text matches any entry of that level.
        return e.level == level && e.text.find(text) != std::string::npos;
    });
}
bool Capture::contains(std::string_view text) const {
    return std::any_of(entries.begin(), entries.end(),
                       [&](const Entry& e) { return e.text.find(text) != std::string::npos; });
}
size_t Capture::count(Level level) const {
    return static_cast<size_t>(std::count_if(entries.begin(), entries.end(), [&](const Entry& e) { return e.level == level; }));
}

}  // namespace eng::log
