// render_list IN.json OUT.png: draws a draw list written as the driver's `draw points` reply
// (its "stage" and "items"; shapes only) with the desktop's renderer and writes it as a PNG. The
// browser test draws the same list on the page's canvas and compares the two pictures.
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "hosts/desktop/shot.h"

using json = nlohmann::json;

namespace {

// Reads two hex digits per channel, skipping the first character. The loop stops when a pair is
// not complete, so "#c81e1e" gives 200, 30, 30 and keeps the preset alpha of 255, while a fourth
// pair replaces it.
mg::Color color(const json& j) {
    std::string s = j.get<std::string>();
    unsigned v[4] = {0, 0, 0, 255};
    for (int i = 0; i < 4 && 1 + 2 * i + 1 < static_cast<int>(s.size()); ++i)
        v[i] = static_cast<unsigned>(std::stoul(s.substr(1 + 2 * i, 2), nullptr, 16));
    return mg::Color{uint8_t(v[0]), uint8_t(v[1]), uint8_t(v[2]), uint8_t(v[3])};
}

} // namespace

// Turns each JSON shape into a DrawItem, collects them in one DrawList and hands that to the
// camera. Exit code 2 means wrong arguments, 1 an unusable list or a failed shot, 0 a written
// picture.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: render_list IN.json OUT.png\n");
        return 2;
    }
    std::ifstream in(argv[1]);
    // Parsing without exceptions turns a missing or malformed file into a discarded value, caught
    // by the check below.
    json list = json::parse(in, nullptr, false);
    if (list.is_discarded() || !list.contains("items")) {
        std::fprintf(stderr, "render_list: %s is not a draw list\n", argv[1]);
        return 1;
    }
    mg::DrawList out;
    for (const json& i : list["items"]) {
        mg::DrawItem d;
        const std::string kind = i.value("kind", "");
        if (kind == "path" || kind == "polygon") {
            d.op = kind == "path" ? mg::DrawOp::Path : mg::DrawOp::Polygon;
            // Offsets count floats, not points: after one four-point shape the next starts at 8,
            // though that shape's pointCount is 4.
            d.pointOffset = static_cast<int>(out.points.size());
            for (const json& v : i["points"])
                out.points.push_back(v.get<float>());
            d.pointCount = static_cast<int>(i["points"].size() / 2);
            if (kind == "path") {
                // A path's contours are stored as point counts in a shared list, so the item keeps
                // only where its own begin and how many there are.
                d.contourOffset = static_cast<int>(out.contours.size());
                d.contourCount = static_cast<int>(i["contours"].size());
                for (const json& n : i["contours"])
                    out.contours.push_back(n.get<int>());
                d.pointCount = 0;
            }
        } else if (kind == "rect" || kind == "ellipse") {
            d.op = kind == "rect" ? mg::DrawOp::Rect : mg::DrawOp::Ellipse;
            d.x = i["box"][0];
            d.y = i["box"][1];
            d.w = i["box"][2];
            d.h = i["box"][3];
        } else if (kind == "line") {
            d.op = mg::DrawOp::Line;
            d.x = i["from"][0];
            d.y = i["from"][1];
            // A line item holds its start and the signed distance to its end: from 400,300 to
            // 600,300 becomes w 200, h 0.
            d.w = i["to"][0].get<float>() - d.x;
            d.h = i["to"][1].get<float>() - d.y;
        } else {
            continue; // texts are the browser's own business
        }
        // A colour the JSON leaves out keeps the DrawItem's own default.
        if (i.contains("fill")) d.fill = color(i["fill"]);
        if (i.contains("stroke")) d.stroke = color(i["stroke"]);
        d.strokeWidth = i.value("strokeWidth", 0.0f);
        out.items.push_back(d);
    }
    float w = list.contains("stage") ? list["stage"][0].get<float>() : 960;
    float h = list.contains("stage") ? list["stage"][1].get<float>() : 540;
    mg::desktop::Camera camera;
    std::string err = camera.shoot(out, w, h, argv[2]);
    if (!err.empty()) {
        std::fprintf(stderr, "render_list: %s\n", err.c_str());
        return 1;
    }
    return 0;
}
