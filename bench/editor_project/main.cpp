// Scene text and modified mark of a 10,000-node scene: SceneToXML + FNV-1a
// (run after every recorded edit, so about once a frame during a drag),
// against pugixml saving an equivalent DOM of the same text.
#include <pugixml.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "editor/project/modified_mark.h"
#include "editor/project/scene_writer.h"

using namespace ambervane_editor;
using K = ambervane::SceneNodeKind;
using Clock = std::chrono::steady_clock;

static SceneDef makeScene(int count) {
    SceneDef s;
    s.name = "Bench";
    const K kinds[] = {K::Node2D, K::Sprite, K::AnimatedSprite, K::StaticBody, K::CollisionShape, K::Label,
                       K::Sprite, K::Sprite, K::Node2D, K::DynamicBody};
    uint32_t seed = 7;
    auto rnd = [&] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    for (int i = 0; i < count; ++i) {
        // Groups of a parent with a few children, as level scenes have.
        int64_t parent = (i % 5 == 0) ? -1 : static_cast<int64_t>(i - i % 5);
        K kind = kinds[rnd() % 10];
        NodeDef n = NodeDef_Make("Node" + std::to_string(i), kind, parent);
        n.position = {static_cast<float>(rnd() % 4096) * 0.25f, static_cast<float>(rnd() % 4096) * 0.5f};
        if (rnd() % 3 == 0) n.rotation = static_cast<float>(rnd() % 3600) / 10.0f;
        if (kind == K::Sprite) n.texture = "art/tiles/tile" + std::to_string(rnd() % 50) + ".png";
        if (kind == K::Label) n.text = "Score: & more";
        if (rnd() % 4 == 0) n.script = "enemy";
        if (rnd() % 8 == 0) n.props = {{"speed", std::to_string(rnd() % 100)}};
        s.nodes.push_back(std::move(n));
    }
    return s;
}

// The same document as a pugixml DOM, built once from our text.
static void buildDom(const std::string& text, pugi::xml_document& doc) {
    doc.load_buffer(text.data(), text.size(), pugi::parse_default | pugi::parse_declaration);
}

struct StringWriter : pugi::xml_writer {
    std::string out;
    void write(const void* data, size_t size) override { out.append(static_cast<const char*>(data), size); }
};

struct Timing {
    double median, best;
};

template <class F>
static Timing timeMs(int runs, F&& f) {
    std::vector<double> t;
    for (int i = 0; i < runs; ++i) {
        auto a = Clock::now();
        f();
        t.push_back(std::chrono::duration<double, std::milli>(Clock::now() - a).count());
    }
    std::sort(t.begin(), t.end());
    return {t[t.size() / 2], t[0]};
}

int main() {
    const SceneDef scene = makeScene(10000);
    std::string text;
    SceneToXML_Append(scene, text);
    uint64_t sink = 0;
    for (int i = 0; i < 5; ++i) sink ^= Scene_Hash(scene);  // warm up
    const Timing ours = timeMs(101, [&] { sink ^= Scene_Hash(scene); });
    std::string buf;
    const Timing writeOnly = timeMs(101, [&] {
        buf.clear();
        SceneToXML_Append(scene, buf);
        sink ^= buf.size();
    });
    const Timing hashOnly = timeMs(101, [&] { sink ^= Fnv1a64(text); });

    pugi::xml_document doc;
    buildDom(text, doc);
    StringWriter sw;
    const Timing pugi = timeMs(101, [&] {
        sw.out.clear();
        doc.save(sw, "\t", pugi::format_indent, pugi::encoding_utf8);
        sink ^= sw.out.size();
    });

    std::printf("scene: %zu nodes, %zu bytes of text\n", scene.nodes.size(), text.size());
    std::printf("                              median     best\n");
    std::printf("SceneToXML + FNV-1a:          %.3f ms  %.3f ms (target < 4 ms)\n", ours.median, ours.best);
    std::printf("  SceneToXML alone:           %.3f ms  %.3f ms\n", writeOnly.median, writeOnly.best);
    std::printf("  FNV-1a alone:               %.3f ms  %.3f ms\n", hashOnly.median, hashOnly.best);
    std::printf("pugixml save of same DOM:     %.3f ms  %.3f ms (%zu bytes)\n", pugi.median, pugi.best, sw.out.size());
    std::printf("ratio SceneToXML / pugixml:   %.2f      %.2f\n", writeOnly.median / pugi.median,
                writeOnly.best / pugi.best);
    std::printf("ratio with hash / pugixml:    %.2f      %.2f\n", ours.median / pugi.median, ours.best / pugi.best);
    std::printf("(101 runs each; checksum %llx)\n", static_cast<unsigned long long>(sink));
    return 0;
}
