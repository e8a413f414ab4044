/*
 * Turns a finished Report into an HTML page of cells, one for each menu page and level row, and
 * into a plain table of faults. WriteSheet drives it: it opens index.html in the out folder, puts
 * the fault table in a fold-out at the top, then streams the page cells and the level cells. The
 * cell builders return strings and share no state. Nothing is judged here: a figure turns red when
 * the row's faults name its bound, so the faults must be filled in before the sheet is written.
 */
#include "Tour.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace tour
{
namespace
{
// Goes through the text once, character by character, so the & of an inserted entity is not
// escaped again: a<b&c becomes a&lt;b&amp;c. The double quote is replaced as well because
// Thumbnails puts the result inside double-quoted attributes.
std::string Escaped(const std::string& text)
{
    std::string out;
    for (char c : text)
    {
        switch (c)
        {
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '&': out += "&amp;"; break;
        case '"': out += "&quot;"; break;
        default: out += c; break;
        }
    }
    return out;
}

// The format must hold exactly one conversion, for a double; words around it are allowed, as in
// LiquidText. Text beyond 63 characters is cut off by snprintf, not written past the buffer.
std::string Number(const char* format, double value)
{
    char text[64];
    std::snprintf(text, sizeof(text), format, value);
    return text;
}

// One figure line: red when the row has a fault of that bound.
std::string Figure(const std::vector<std::string>& faults, const char* boundName, const std::string& text)
{
    // A null bound marks a figure that is only information and stays uncoloured whatever faults
    // the row has.
    const bool out = boundName != nullptr && HasFault(faults, boundName);
    return std::string("<li") + (out ? " class=\"out\"" : "") + ">" + Escaped(text) + "</li>\n";
}

std::string Thumbnails(const std::vector<Picture>& pictures)
{
    std::string html;
    for (const Picture& picture : pictures)
    {
        // A picture that was not written has empty file names; the cell then shows its figures
        // without a broken image.
        if (picture.thumb.empty())
        {
            continue;
        }
        html += "<a href=\"" + Escaped(picture.file) + "\"><img src=\"" + Escaped(picture.thumb) + "\" title=\"" +
                Escaped(picture.label) + "\"></a>";
    }
    return html;
}

// Repeats the faults in words under the figures. A fault whose bound has no figure line, such as
// kLoad, shows up in the cell only here.
std::string FaultList(const std::vector<std::string>& faults)
{
    std::string html;
    for (const std::string& fault : faults)
    {
        html += "<li class=\"out\">" + Escaped(fault) + "</li>\n";
    }
    return html;
}

// The shares are fractions and are multiplied by 100 for display: 0.00125 reads 0.125 %. Faults
// are matched by bound name alone, so in a page with two sets of lines a magenta fault reddens the
// line in both.
std::string PixelLines(const std::vector<std::string>& faults, const PixelFigures& f, const std::string& when)
{
    return Figure(faults, bound::kMagenta, "magenta " + when + ": " + Number("%.3f %%", f.magentaShare * 100.0)) +
           Figure(faults, bound::kClearRed,
                  "red clear colour " + when + ": " + Number("%.3f %%", f.clearRedShare * 100.0)) +
           Figure(faults, bound::kFlat, "colours " + when + ": " + std::to_string(f.colours)) +
           Figure(faults, nullptr, std::string("differs from the picture before: ") +
                                       (f.differsFromPrevious ? "yes" : "no"));
}

std::string PageCell(const PageRow& row)
{
    std::string html = "<div class=\"cell\">" + Thumbnails(row.pictures) + "<h3>page " + Escaped(row.id) + ": " +
                       Escaped(row.title) + "</h3>\n<ul>\n";
    if (!row.reached)
    {
        html += "<li>not reached: " + Escaped(row.note) + "</li>\n";
    }
    else
    {
        html += PixelLines(row.faults, row.rest, "at rest");
        if (row.hasTransition)
        {
            // The label of the second picture says when the transition was measured; the size
            // check keeps the index valid when the row has fewer pictures.
            html += PixelLines(row.faults, row.transition, row.pictures.size() > 1 ? row.pictures[1].label : "");
        }
        if (!row.note.empty())
        {
            html += "<li>" + Escaped(row.note) + "</li>\n";
        }
    }
    return html + FaultList(row.faults) + "</ul></div>\n";
}

// The order of the four amounts is fixed: index 0 water, 1 acid, 2 lava, 3 oil.
std::string LiquidText(const double amounts[4])
{
    return Number("water %.1f", amounts[0]) + Number(", acid %.1f", amounts[1]) + Number(", lava %.1f", amounts[2]) +
           Number(", oil %.1f", amounts[3]);
}

std::string LevelCell(const LevelRow& row)
{
    const std::vector<std::string>& f = row.faults;
    std::string html = "<div class=\"cell\">" + Thumbnails(row.pictures) + "<h3>" + Escaped(row.key.Caption()) +
                       ": " + Escaped(row.name) + "</h3>\n<ul>\n";
    // Stays outside the loaded check, because a level that failed to load can still have error
    // lines.
    html += Figure(f, bound::kLog, "error log lines: " + std::to_string(row.errorLines.size()));
    if (row.loaded)
    {
        html += Figure(f, bound::kStand, "frames until the hero stands: " +
                                             (row.framesToStand < 0 ? std::string("never")
                                                                    : std::to_string(row.framesToStand)));
        // The height is printed whenever the jump was measured, even when the hero was not
        // standing, so a low figure carries its reason.
        html += Figure(f, bound::kJump, !row.jumpMeasured         ? std::string("the run ended before the jump")
                                        : row.jumpedFromStanding ? "jump from standing rose: " + Number("%.2f", row.jumpHeight)
                                                                 : "not standing at the jump; rose: " +
                                                                       Number("%.2f", row.jumpHeight));
        html += Figure(f, nullptr, Number("ran right %.1f", row.runRight) + Number(", left %.1f", row.runLeft));
        html += Figure(f, bound::kNonFinite, std::string("non-finite position: ") + (row.nonFinite ? "yes" : "no"));
        std::string left = "left the level: " + std::to_string(row.leftLevel);
        for (const std::string& what : row.leftWhat)
        {
            left += "; " + what;
        }
        html += Figure(f, bound::kLeft, left);
        html += Figure(f, bound::kClearRed, "red clear colour in its pictures: " +
                                                Number("%.3f %%", row.clearRedShare * 100.0));
        html += Figure(f, bound::kPool, "particles at the end " + std::to_string(row.particlesEnd) + ", peak " +
                                            std::to_string(row.particlesPeak) + " of " +
                                            std::to_string(row.particleCapacity) +
                                            Number(", requests %.0f a second", row.requestsPerSecond));
        if (row.liquidMeasured)
        {
            html += Figure(f, bound::kLiquid, "liquid at 2 s: " + LiquidText(row.liquidEarly));
            html += Figure(f, bound::kLiquid, "liquid later: " + LiquidText(row.liquidLate));
        }
        html += Figure(f, nullptr, Number("frame median %.1f ms", row.frameMedian) +
                                       Number(", worst %.1f ms", row.frameWorst));
    }
    if (!row.note.empty())
    {
        html += "<li>" + Escaped(row.note) + "</li>\n";
    }
    if (!row.exemption.empty())
    {
        html += "<li>exempt: " + Escaped(row.exemption) + "</li>\n";
    }
    for (const std::string& line : row.errorLines)
    {
        html += "<li class=\"log\">" + Escaped(line) + "</li>\n";
    }
    return html + FaultList(f) + "</ul></div>\n";
}

// Two thumbnails fit side by side in a cell: 2 x (164 + 2) = 332 of the 340 pixels; a third wraps.
// The classes out and log are the ones the cell builders write.
const char* const kStyle = "body{font-family:sans-serif;background:#222;color:#ddd}"
                           ".grid{display:flex;flex-wrap:wrap;gap:12px}"
                           ".cell{background:#333;padding:6px;width:340px}"
                           ".cell img{width:164px;display:inline-block;margin:0 2px 2px 0}"
                           "h3{font-size:13px;margin:4px 0}ul{font-size:12px;margin:0;padding-left:16px}"
                           ".out{color:#ff5555;font-weight:bold}.log{color:#e0a040}"
                           "pre{background:#111;padding:8px}summary{cursor:pointer;font-size:18px;color:#ff7777}";
} // namespace

// One line for each fault, so a level with two faults takes two lines and a row without faults
// takes none. RunAndReport prints this text as it is, while WriteSheet escapes it for the page.
std::string OutOfBoundsTable(const Report& report)
{
    std::ostringstream out;
    out << "| what | out of bounds |\n| --- | --- |\n";
    for (const PageRow& row : report.pages)
    {
        for (const std::string& fault : row.faults)
        {
            out << "| page " << row.id << " " << row.title << " | " << fault << " |\n";
        }
    }
    for (const LevelRow& row : report.levels)
    {
        for (const std::string& fault : row.faults)
        {
            out << "| " << row.key.Caption() << " | " << fault << " |\n";
        }
    }
    out << "\n" << report.OutOfBounds() << " of " << report.pages.size() + report.levels.size()
        << " pages and levels out of bounds.\n";
    return out.str();
}

void WriteSheet(const Options& options, const Report& report)
{
    std::error_code error;
    // The error_code overload reports failure without throwing; a folder that could not be made is
    // noticed when the file below fails to open.
    std::filesystem::create_directories(options.outFolder, error);
    const std::string path = options.outFolder + "/index.html";
    std::ofstream out(path);
    if (!out)
    {
        std::fprintf(stderr, "tour: could not write %s\n", path.c_str());
        return;
    }
    out << "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>The whole game</title><style>" << kStyle
        << "</style></head><body>\n<h1>The whole game</h1>\n<details><summary>Out of bounds: " << report.OutOfBounds()
        << " of " << report.pages.size() + report.levels.size() << " pages and levels (the table)</summary><pre>"
        << Escaped(OutOfBoundsTable(report)) << "</pre></details>\n";
    if (!report.pages.empty())
    {
        out << "<h2>Menus</h2>\n<div class=\"grid\">\n";
        for (const PageRow& row : report.pages)
        {
            out << PageCell(row);
        }
        out << "</div>\n";
    }
    if (!report.levels.empty())
    {
        out << "<h2>Levels</h2>\n<div class=\"grid\">\n";
        for (const LevelRow& row : report.levels)
        {
            out << LevelCell(row);
        }
        out << "</div>\n";
    }
    out << "</body></html>\n";
}
} // namespace tour
