#include "scenes/LevelTable.h"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

using nlohmann::json;

namespace {

constexpr int kMinimumScenes = 12;

struct Fault {
    std::string where;
    std::string what;
};

std::optional<Fault> ReadEntry(const json& item, size_t index, LevelEntry& entry) {
    const std::string where = "scenes[" + std::to_string(index) + "]";
    if (!item.is_object()) return Fault{where, "expected an object"};
    auto name = item.find("name");
    if (name == item.end() || !name->is_string() || name->get<std::string>().empty())
        return Fault{where + ".name", "expected a non-empty string"};
    entry.name = name->get<std::string>();
    auto kind = item.find("kind");
    if (kind == item.end() || !kind->is_string()) return Fault{where + ".kind", "expected a string"};
    const std::string k = kind->get<std::string>();
    if (k == "loader")
        entry.kind = SceneKind::Loader;
    else if (k == "dyeshop")
        entry.kind = SceneKind::DyeShop;
    else
        return Fault{where + ".kind", "unknown kind \"" + k + "\" (known: loader, dyeshop)"};
    if (auto replay = item.find("replayState"); replay != item.end()) {
        std::string r = replay->is_string() ? replay->get<std::string>() : std::string();
        if (r == "Loop")
            entry.replayState = ReplayStates::Loop;
        else if (r == "Random")
            entry.replayState = ReplayStates::Random;
        else
            return Fault{where + ".replayState", "expected \"Loop\" or \"Random\""};
    }
    return std::nullopt;
}

std::optional<Fault> CheckOrder(const LevelTable& table) {
    if (static_cast<int>(table.scenes.size()) < kMinimumScenes)
        return Fault{"scenes", "needs at least " + std::to_string(kMinimumScenes) + " scenes, has " +
                                   std::to_string(table.scenes.size())};
    if (table.scenes[0].kind != SceneKind::Loader) return Fault{"scenes[0].kind", "build index 0 must be the loader"};
    for (size_t i = 1; i < table.scenes.size(); ++i)
        if (table.scenes[i].kind == SceneKind::Loader)
            return Fault{"scenes[" + std::to_string(i) + "].kind", "only build index 0 may be the loader"};
    return std::nullopt;
}

}  // namespace

LevelTableResult ParseLevelTable(std::string_view text, std::string_view fileName) {
    auto fail = [&](const Fault& f) {
        return LevelTableResult{std::nullopt, std::string(fileName) + ": " + f.where + ": " + f.what};
    };
    json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded()) return fail({"document", "not valid JSON"});
    if (!doc.is_object()) return fail({"document", "expected an object"});
    auto scenes = doc.find("scenes");
    if (scenes == doc.end() || !scenes->is_array()) return fail({"scenes", "expected an array"});
    LevelTable table;
    for (size_t i = 0; i < scenes->size(); ++i) {
        LevelEntry entry;
        if (auto fault = ReadEntry((*scenes)[i], i, entry)) return fail(*fault);
        table.scenes.push_back(std::move(entry));
    }
    if (auto fault = CheckOrder(table)) return fail(*fault);
    return {std::move(table), {}};
}

LevelTableResult LoadLevelTable(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return {std::nullopt, file.string() + ": cannot be read"};
    std::stringstream text;
    text << in.rdbuf();
    return ParseLevelTable(text.str(), file.string());
}
