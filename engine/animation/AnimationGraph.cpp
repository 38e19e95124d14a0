/*
 * Reads an animation graph from JSON and checks it completely before anyone can use it. Parameters
 * and states are parsed first, because the entry, the transitions and their conditions name them
 * and are stored as indices into those two lists. Each parsing step stops at the first problem,
 * leaves the message and its place in the DataReader and returns false, which drops the half-built
 * graph. LoadFile adds the name and hands out a shared const graph, and the installed loader calls
 * it for a resource name.
 */
#include "engine/animation/AnimationGraph.h"

#include <array>
#include <filesystem>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/content/DataReader.h"

namespace pt {

namespace {

constexpr std::array<std::pair<std::string_view, AnimParamType>, 4> kParamTypes = {{
    {"bool", AnimParamType::Bool},
    {"trigger", AnimParamType::Trigger},
    {"int", AnimParamType::Int},
    {"float", AnimParamType::Float},
}};

// Comparisons for Int and Float parameters only. Is and TriggerSet are missing because conditions
// spell them with the keys "is" and "trigger".
constexpr std::array<std::pair<std::string_view, AnimCompare>, 6> kCompares = {{
    {"==", AnimCompare::Equal},
    {"!=", AnimCompare::NotEqual},
    {">", AnimCompare::Greater},
    {"<", AnimCompare::Less},
    {">=", AnimCompare::GreaterEqual},
    {"<=", AnimCompare::LessEqual},
}};

bool ParseParams(const Json& doc, DataReader& r, AnimationGraph& g) {
  auto it = doc.find("parameters");
  if (it == doc.end()) return true;
  const JsonPointer params = JsonPointer() / "parameters";
  if (!r.ExpectObject(*it, params)) return false;
  for (auto p = it->begin(); p != it->end(); ++p) {
    JsonPointer at = params / p.key();
    // Points into the static table above, so it outlives the search loop. It stays null for an
    // unknown word and for a value that is not a string, and both give the same error.
    const AnimParamType* type = nullptr;
    if (p->is_string()) {
      for (const auto& [n, t] : kParamTypes) {
        if (n == p->get_ref<const std::string&>()) type = &t;
      }
    }
    if (!type) return r.Expected(at, "\"bool\", \"trigger\", \"int\" or \"float\"", *p);
    // The position in this list is what FindParam returns and conditions store, so the list must
    // not be reordered once transitions are parsed.
    g.params.push_back({p.key(), *type});
  }
  return true;
}

bool ParseStates(const Json& doc, DataReader& r, AnimationGraph& g) {
  const JsonPointer statesAt = JsonPointer() / "states";
  const Json* states = r.Member(doc, "states", JsonPointer());
  if (!states || !r.ExpectObject(*states, statesAt)) return false;
  if (states->empty()) return r.Fail(statesAt, "a graph needs at least one state");
  for (auto s = states->begin(); s != states->end(); ++s) {
    JsonPointer at = statesAt / s.key();
    if (!r.ExpectObject(*s, at) || !r.OnlyKeys(*s, at, {"clip", "speed"})) return false;
    AnimState state;
    state.name = s.key();
    std::string clipName;
    if (!r.Require(*s, "clip", at, clipName) || !r.Read(*s, "speed", at, state.speed)) return false;
    // The clip is looked up while loading, so a misspelt name fails here and not when the state is
    // first played.
    state.clip = FindClip(clipName);
    if (!state.clip) return r.Fail(at / "clip", "no clip named \"" + clipName + "\"");
    if (state.speed < 0) return r.Fail(at / "speed", "expected a speed of 0 or more");
    g.states.push_back(std::move(state));
  }
  return true;
}

bool ParseState(const Json& t, const std::string& key, const JsonPointer& at, DataReader& r,
                const AnimationGraph& g, bool allowAny, int& out) {
  std::string name;
  if (!r.Require(t, key, at, name)) return false;
  // "any" is a reserved word only where allowAny is set, which is for "from". In "to" and "entry"
  // it is looked up like any other state name.
  if (allowAny && name == "any") {
    out = AnimTransition::kAnyState;
    return true;
  }
  // out becomes -1 when the name is unknown, but the function then returns false and the caller
  // drops the graph.
  out = g.FindState(name);
  return out >= 0 || r.Fail(at / key, "no state named \"" + name + "\"");
}

bool ParseCondition(const Json& c, const JsonPointer& at, DataReader& r, const AnimationGraph& g,
                    AnimCondition& out) {
  if (!r.ExpectObject(c, at)) return false;
  std::string name;
  // The trigger form stands alone: it has no value to compare, and OnlyKeys refuses any second
  // key.
  if (c.contains("trigger")) {
    if (!r.OnlyKeys(c, at, {"trigger"}) || !r.Read(c, "trigger", at, name)) return false;
    out.param = g.FindParam(name);
    // The range test must come first, since an unknown name gives -1 and would index outside
    // params.
    if (out.param < 0 || g.params[out.param].type != AnimParamType::Trigger) {
      return r.Fail(at / "trigger", "no trigger parameter named \"" + name + "\"");
    }
    out.op = AnimCompare::TriggerSet;
    return true;
  }
  if (!r.Require(c, "param", at, name)) return false;
  out.param = g.FindParam(name);
  if (out.param < 0) return r.Fail(at / "param", "no parameter named \"" + name + "\"");
  AnimParamType type = g.params[out.param].type;
  if (type == AnimParamType::Bool) {
    bool is = false;
    if (!r.OnlyKeys(c, at, {"param", "is"}) || !r.Require(c, "is", at, is)) return false;
    out.op = AnimCompare::Is;
    // Conditions hold their value as a number, so a bool is stored as 1 or 0.
    out.value = is ? 1 : 0;
    return true;
  }
  if (type == AnimParamType::Trigger) {
    return r.Fail(at, "\"" + name + "\" is a trigger: write {\"trigger\": \"" + name + "\"}");
  }
  // Exactly one comparison is allowed beside "param", so {"param": "n", ">": 1, "<": 5} is refused
  // here. A wrong second key passes this test and reaches the error after the loop.
  if (c.size() != 2) return r.Fail(at, "expected \"param\" and one comparison");
  for (const auto& [symbol, op] : kCompares) {
    auto v = c.find(symbol);
    if (v == c.end()) continue;
    JsonPointer vAt = at / std::string(symbol);
    // An Int parameter refuses 2.0 as well as 2.5, because the JSON library keeps 2.0 as a
    // floating-point number. A Float parameter takes both 2 and 2.0.
    if (type == AnimParamType::Int ? !v->is_number_integer() : !v->is_number()) {
      return r.Expected(vAt, type == AnimParamType::Int ? "an integer" : "a number", *v);
    }
    // For a Float parameter, {"param": "n", ">": 2} ends here with op Greater and value 2.0.
    out.op = op;
    out.value = v->get<double>();
    return true;
  }
  return r.Fail(at, "expected one of ==, !=, >, <, >=, <=");
}

bool ParseTransitions(const Json& doc, DataReader& r, AnimationGraph& g) {
  auto it = doc.find("transitions");
  if (it == doc.end()) return true;
  const JsonPointer transitions = JsonPointer() / "transitions";
  if (!r.ExpectArray(*it, transitions)) return false;
  for (size_t i = 0; i < it->size(); ++i) {
    const Json& t = (*it)[i];
    JsonPointer at = transitions / i;
    if (!r.ExpectObject(t, at) || !r.OnlyKeys(t, at, {"from", "to", "when", "exitTime", "fade"})) {
      return false;
    }
    AnimTransition tr;
    if (!ParseState(t, "from", at, r, g, true, tr.from) ||
        !ParseState(t, "to", at, r, g, false, tr.to) || !r.Read(t, "exitTime", at, tr.exitTime) ||
        !r.Read(t, "fade", at, tr.fade)) {
      return false;
    }
    // Only a written exit time is checked, because a negative value left in the field is what
    // marks a transition without one.
    if (t.contains("exitTime") && tr.exitTime < 0) {
      return r.Fail(at / "exitTime", "expected an exit time of 0 or more");
    }
    if (tr.fade < 0) return r.Fail(at / "fade", "expected a fade of 0 or more");
    if (auto w = t.find("when"); w != t.end()) {
      JsonPointer wAt = at / "when";
      if (!r.ExpectArray(*w, wAt)) return false;
      for (size_t k = 0; k < w->size(); ++k) {
        AnimCondition c;
        if (!ParseCondition((*w)[k], wAt / k, r, g, c)) return false;
        tr.conditions.push_back(c);
      }
    }
    // An empty "when" list counts as no condition. With no exit time either, nothing would say
    // when to take the transition.
    if (tr.conditions.empty() && tr.exitTime < 0) {
      return r.Fail(at, "a transition needs a condition or an exit time");
    }
    g.transitions.push_back(std::move(tr));
  }
  return true;
}

}  // namespace

std::optional<AnimationGraph> AnimationGraph::Parse(const Json& doc, DataReader& r) {
  AnimationGraph g;
  const JsonPointer root;
  if (!r.ExpectObject(doc, root) ||
      !r.OnlyKeys(doc, root, {"parameters", "entry", "states", "transitions"}) ||
      !ParseParams(doc, r, g) || !ParseStates(doc, r, g)) {
    return std::nullopt;
  }
  // Waits until the states are parsed, because FindState searches g.states for the entry and for
  // both ends of each transition.
  if (!ParseState(doc, "entry", root, r, g, false, g.entry) || !ParseTransitions(doc, r, g)) {
    return std::nullopt;
  }
  return g;
}

std::shared_ptr<const AnimationGraph> AnimationGraph::LoadFile(const std::string& path,
                                                               std::string& error) {
  Json doc;
  // Here the message comes from ReadJsonFile itself; failures in the content are copied from the
  // reader below.
  if (!ReadJsonFile(path, doc, error)) return nullptr;
  DataReader reader(path);
  std::optional<AnimationGraph> g = Parse(doc, reader);
  if (!g) {
    error = reader.Error();
    return nullptr;
  }
  // Parse does not set a name, so the file gives it: "guard.json" becomes "guard". SetState's
  // warning prints this name.
  g->name = std::filesystem::path(path).stem().string();
  return std::make_shared<const AnimationGraph>(std::move(*g));
}

// Compares exact names in list order and returns -1 when none matches, so callers must test the
// result before indexing.
int AnimationGraph::FindParam(std::string_view paramName) const {
  for (size_t i = 0; i < params.size(); ++i) {
    if (params[i].name == paramName) return static_cast<int>(i);
  }
  return -1;
}

int AnimationGraph::FindState(std::string_view stateName) const {
  for (size_t i = 0; i < states.size(); ++i) {
    if (states[i].name == stateName) return static_cast<int>(i);
  }
  return -1;
}

void InstallAnimationResources(Resources& resources) {
  // The lambda keeps a reference to resources, which must therefore outlive it. Root() is read at
  // each load, not at installation.
  resources.SetLoader(kAnimationKind, [&resources](std::string_view name, std::string& error) {
    std::string path = resources.Root() + "/animation/" + std::string(name) + ".json";
    std::shared_ptr<const AnimationGraph> graph = AnimationGraph::LoadFile(path, error);
    // The error leads with the name: a scene loader reads a leading '/' as a path of its own.
    if (!graph) error = "animation graph \"" + std::string(name) + "\": " + error;
    // A failed load returns an empty pointer, with the reason in error.
    return std::shared_ptr<const Resource>(graph);
  });
}

}  // namespace pt
