/*
 * Parses the program's window report file line by line into a WindowReport and answers lookups
 * over its window list. Each line starts with a key word: known keys fill the report's single
 * fields, and any other line is read as one window whose first word is its depth. The "windows"
 * line gives the count the file promises, and a report whose window lines differ from it is
 * dropped for an empty one with serial 0. Lookups scan the windows in file order, so the first
 * match wins.
 */
#include "tests/e2e/window_report_reader.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace pirn_test {

// An empty title matches any title, so Has(cls) and Find(cls) return the first window of that
// class.
const ReportedWindow* WindowReport::Find(const std::string& className, const std::string& title) const {
    for (const ReportedWindow& w : windows)
        if (w.className == className && (title.empty() || w.title == title)) return &w;
    return nullptr;
}

const ReportedWindow* WindowReport::FindTitle(const std::string& title) const {
    for (const ReportedWindow& w : windows)
        if (w.title == title) return &w;
    return nullptr;
}

int WindowReport::Count(const std::string& className) const {
    int n = 0;
    // The comparison adds 1 for a match and 0 otherwise.
    for (const ReportedWindow& w : windows) n += w.className == className;
    return n;
}

int WindowReport::TopLevelCount() const {
    int n = 0;
    for (const ReportedWindow& w : windows) n += w.depth == 1;
    return n;
}

std::string WindowReport::Describe() const {
    std::ostringstream out;
    out << "report " << serial << ", modal " << modal << ", focus " << focus << " in \"" << focusWindow << "\"";
    if (focusIsList) out << " (list: typed \"" << listTyped << "\", current row \"" << listCurrent << "\")";
    out << ", " << framesDrawn << " frames drawn, pointer at " << pointerX << "," << pointerY << ", " << windows.size() << " windows:\n";
    // Each window is indented two spaces per level of depth, so the message shows the tree's
    // nesting.
    for (const ReportedWindow& w : windows)
        out << std::string(size_t(w.depth) * 2, ' ') << w.className << (w.visible ? "" : " (hidden)") << " \""
            << w.title << "\"\n";
    return out.str();
}

namespace {

// The text between the line's first and last double quote.
std::string QuotedField(const std::string& line) {
    // The first and last quotes are used, so a title holding quotes stays whole: `"a "b" c"` gives
    // `a "b" c`. With fewer than two quotes the result is empty.
    const size_t open = line.find('"'), close = line.rfind('"');
    return open != std::string::npos && close > open ? line.substr(open + 1, close - open - 1) : std::string();
}

}  // namespace

WindowReport ReadWindowReport(const std::string& path) {
    WindowReport report;
    std::ifstream in(path);
    std::string line;
    // Stays 0 without a "windows" line. A missing file reads no lines, so it gives a report with
    // serial 0.
    size_t expected = 0;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string key;
        fields >> key;
        if (key == "report") fields >> report.serial;
        else if (key == "native-dialog") { int on = 0; fields >> on; report.nativeDialog = on != 0; }
        else if (key == "modal") fields >> report.modal;
        else if (key == "focus") fields >> report.focus;
        else if (key == "focus-window") report.focusWindow = QuotedField(line);
        else if (key == "list-typed") { report.focusIsList = true; report.listTyped = QuotedField(line); }
        else if (key == "list-current") report.listCurrent = QuotedField(line);
        else if (key == "drawn") fields >> report.framesDrawn;
        else if (key == "pointer") fields >> report.pointerX >> report.pointerY;
        else if (key == "windows") fields >> expected;
        else {
            ReportedWindow w;
            w.depth = std::atoi(key.c_str());
            std::string shown;
            // The title is not read from the stream, because it may hold spaces; it is taken from
            // the quotes below.
            fields >> w.className >> shown >> w.x >> w.y >> w.width >> w.height;
            // Any word other than "visible" counts as hidden.
            w.visible = shown == "visible";
            w.title = QuotedField(line);
            report.windows.push_back(w);
        }
    }
    // The file is renamed into place whole; a short one is not ours.
    if (report.windows.size() != expected) return WindowReport{};
    return report;
}

}  // namespace pirn_test
