/*
 * Records what the code needs from the content, then checks a content library and gathers the
 * problems as messages, going on after a failure so that one run can show many. The Expectations
 * methods only append to public lists; nothing is tested until validate reads them. validate first
 * checks the clips against themselves and the library, then, when expectations are given, takes
 * their lists one after another. An empty result means no check failed.
 */
#include "content/validator.h"

#include <algorithm>
#include <map>

namespace mg::content {

void Expectations::label(const std::string& clip, const std::string& l) { labels.push_back({clip, l}); }
void Expectations::labelReaches(const std::string& clip, const std::string& l, int target) {
    reaches.push_back({clip, l, target});
}
void Expectations::scriptedFrame(const std::string& clip, int frame) { scripted.push_back({clip, frame}); }
// A single frame is stored as a span whose ends are equal, so one check in validate serves both
// this and instanceSpan.
void Expectations::instance(const std::string& clip, int frame, const std::string& name, PlacementKind kind) {
    instances.push_back({clip, frame, frame, name, kind});
}
void Expectations::instanceSpan(const std::string& clip, int first, int last, const std::string& name,
                                PlacementKind kind) {
    instances.push_back({clip, first, last, name, kind});
}
void Expectations::minFrames(const std::string& clip, int frames) { lengths.push_back({clip, frames}); }
void Expectations::placedOn(const std::string& parent, int frame, const std::string& child) {
    placements.push_back({parent, {frame, child}});
}

namespace {

const char* kindName(PlacementKind k) {
    switch (k) {
    case PlacementKind::Clip:
        return "clip";
    case PlacementKind::Button:
        return "button";
    case PlacementKind::Text:
        return "text field";
    }
    return "?";
}

std::string at(const ClipDef& d) { return d.sourceFile + ": clip " + d.name; }

} // namespace

std::vector<std::string> validate(const ContentLibrary& lib, const Expectations* expect) {
    std::vector<std::string> errs;
    if (!lib.clip(lib.rootClass))
        errs.push_back("index.json: the root clip " + lib.rootClass + " is not defined");

    for (auto& [name, dp] : lib.clips()) {
        const ClipDef& d = *dp;
        // Frame to the first label met on it. emplace leaves an existing entry alone, so a third
        // label on a frame is also reported against the first one.
        std::map<int, std::string> labelOn;
        for (auto& [label, f] : d.labels) {
            // Frames count from 1 and the last one is included, so in a clip of 10 frames a label
            // on 10 passes while 0 and 11 are reported.
            if (f < 1 || f > d.frames)
                errs.push_back(at(d) + ": label \"" + label + "\" on frame " + std::to_string(f) +
                               ", outside 1 to " + std::to_string(d.frames));
            auto [it, fresh] = labelOn.emplace(f, label);
            if (!fresh)
                errs.push_back(at(d) + ": frame " + std::to_string(f) + ": two labels, \"" + it->second +
                               "\" and \"" + label + "\"");
        }
        for (auto& s : d.sounds) {
            if (s.frame < 1 || s.frame > d.frames)
                errs.push_back(at(d) + ": sound \"" + s.name + "\" starts on frame " +
                               std::to_string(s.frame) + ", outside the clip");
            if (!lib.sound(s.name))
                errs.push_back(at(d) + ": frame " + std::to_string(s.frame) + ": no sound \"" + s.name +
                               "\"");
        }
        for (size_t i = 0; i < d.placements.size(); ++i) {
            const Placement& p = d.placements[i];
            std::string inst = at(d) + ": frame " + std::to_string(p.first) + ": instance \"" +
                               (p.name.empty() ? p.clipClass : p.name) + "\"";
            if (p.kind == PlacementKind::Clip) {
                if (!lib.clip(p.clipClass)) errs.push_back(inst + ": no clip named " + p.clipClass);
                if (p.clipClass == d.name) errs.push_back(inst + ": a clip cannot hold itself");
            }
            // Starting at i + 1 compares each pair once. Spans include both ends, so they overlap
            // when each starts no later than the other ends: 1 to 5 and 5 to 9 clash, reported on
            // frame max(1, 5) = 5, while 1 to 4 and 5 to 9 may share a depth.
            for (size_t j = i + 1; j < d.placements.size(); ++j) {
                const Placement& q = d.placements[j];
                if (q.depth != p.depth) continue;
                if (q.first <= p.last && p.first <= q.last)
                    errs.push_back(at(d) + ": frame " + std::to_string(std::max(p.first, q.first)) +
                                   ": instances \"" + (p.name.empty() ? p.clipClass : p.name) + "\" and \"" +
                                   (q.name.empty() ? q.clipClass : q.name) + "\" share depth " +
                                   std::to_string(p.depth));
            }
            // Two instances of one name on one frame make a name ambiguous.
            if (!p.name.empty())
                for (size_t j = i + 1; j < d.placements.size(); ++j) {
                    // Depth plays no part here, so this cannot be folded into the loop above,
                    // which skips pairs of unequal depth. A pair alike in both name and depth
                    // gives two messages.
                    const Placement& q = d.placements[j];
                    if (q.name == p.name && q.first <= p.last && p.first <= q.last)
                        errs.push_back(at(d) + ": frame " + std::to_string(std::max(p.first, q.first)) +
                                       ": two instances named \"" + p.name + "\"");
                }
        }
    }

    if (!expect) return errs;
    // Looks up an expected clip and, when it is missing, reports it with the reason it is needed.
    // Callers must skip their own check on null. A missing clip that three expectations name is
    // reported three times.
    auto clipOr = [&](const std::string& name, const std::string& why) -> const ClipDef* {
        const ClipDef* d = lib.clip(name);
        if (!d) errs.push_back("content: clip " + name + " is not defined (" + why + ")");
        return d;
    };
    std::map<std::string, std::vector<int>> scriptedBy;
    for (auto& [clip, f] : expect->scripted)
        scriptedBy[clip].push_back(f);

    for (auto& [clip, label] : expect->labels) {
        if (const ClipDef* d = clipOr(clip, "the code plays its label \"" + label + "\""))
            if (!d->labelFrame(label))
                errs.push_back(at(*d) + ": no label \"" + label + "\" (the code plays it)");
    }
    for (auto& r : expect->reaches) {
        const ClipDef* d = clipOr(r.clip, "the code plays its label \"" + r.label + "\"");
        if (!d) continue;
        // Zero stands for a label that is not found; valid frames start at 1, so the two do not
        // collide.
        int f = d->labelFrame(r.label);
        if (!f) {
            errs.push_back(at(*d) + ": no label \"" + r.label + "\" (the code plays it)");
            continue;
        }
        // With target 0 the label's own frame is the target, so no frame lies between and only the
        // label's existence is checked.
        int target = r.target ? r.target : f;
        if (f > target) {
            errs.push_back(at(*d) + ": label \"" + r.label + "\" stands on frame " + std::to_string(f) +
                           ", after frame " + std::to_string(target) + " that it must reach");
            continue;
        }
        // Both ends are left out: from a label on 5 to target 12, scripts on 5 and 12 are fine,
        // while one on 8 is reported. The [] lookup gives an empty list for a clip without
        // scripts.
        for (int s : scriptedBy[r.clip])
            if (s > f && s < target)
                errs.push_back(at(*d) + ": label \"" + r.label + "\" on frame " + std::to_string(f) +
                               " passes the scripted frame " + std::to_string(s) + " before it reaches " +
                               std::to_string(target));
    }
    for (auto& [clip, f] : expect->scripted) {
        if (const ClipDef* d = clipOr(clip, "a script runs on its frame " + std::to_string(f)))
            if (f > d->frames)
                errs.push_back(at(*d) + ": frame " + std::to_string(f) +
                               " has a script but the clip has only " + std::to_string(d->frames) +
                               " frames");
    }
    for (auto& [clip, n] : expect->lengths) {
        if (const ClipDef* d = clipOr(clip, "the code needs it"))
            if (d->frames < n)
                errs.push_back(at(*d) + ": has " + std::to_string(d->frames) + " frames; its scripts need " +
                               std::to_string(n));
    }
    for (auto& e : expect->instances) {
        const ClipDef* d = clipOr(e.clip, "a script names its instance \"" + e.name + "\"");
        if (!d) continue;
        bool found = false, wrongKind = false;
        for (auto& p : d->placements) {
            // One placement must cover the whole span: for frames 3 to 8, two placements of the
            // same name on 3 to 5 and 6 to 8 do not count. A covering placement of another kind
            // only changes the message, and only if none of the right kind is found.
            if (p.name != e.name || !(p.first <= e.first && p.last >= e.last)) continue;
            if (p.kind == e.kind)
                found = true;
            else
                wrongKind = true;
        }
        if (!found) {
            std::string frames = e.first == e.last
                                     ? "frame " + std::to_string(e.first)
                                     : "frames " + std::to_string(e.first) + " to " + std::to_string(e.last);
            errs.push_back(at(*d) + ": " + frames + ": instance \"" + e.name + "\": " +
                           (wrongKind ? "is not a " + std::string(kindName(e.kind))
                                      : "no " + std::string(kindName(e.kind)) + " of that name on stage" +
                                            (e.first == e.last ? "" : " as one instance across them")) +
                           " (a script uses it)");
        }
    }
    for (auto& [parent, fc] : expect->placements) {
        const ClipDef* d = clipOr(parent, "it must hold " + fc.second);
        if (!d) continue;
        // The init-capture gives the lambda a plain reference, as C++17 does not let it capture a
        // structured binding directly. The kind is compared too, so a button or text whose class
        // string matches does not count.
        bool found = std::any_of(d->placements.begin(), d->placements.end(), [&fc = fc](const Placement& p) {
            return p.kind == PlacementKind::Clip && p.clipClass == fc.second && p.spans(fc.first);
        });
        if (!found)
            errs.push_back(at(*d) + ": frame " + std::to_string(fc.first) + ": no " + fc.second +
                           " placed there");
    }
    return errs;
}

} // namespace mg::content
