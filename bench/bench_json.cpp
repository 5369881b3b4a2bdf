// Parse and print speed of engine::JSONNode against nlohmann::json on the same ~1 MB document.
#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/json/JSON.h"

namespace {

// Game-data shaped text: inventories of items with strings, ints, floats, flags and nested stats.
std::string makeDocument(size_t targetBytes) {
  // A fixed start value makes the document the same on every run. It must not be zero: the shifts
  // and xors in next would then return zero forever.
  uint64_t seed = 0x9e3779b97f4a7c15ull;
  auto next = [&seed] {
    seed ^= seed << 13;
    seed ^= seed >> 7;
    seed ^= seed << 17;
    return seed;
  };
  // to_chars ignores the locale and gives a double its shortest text that reads back to the same
  // value. 32 bytes hold any int64_t or such a double. No terminator is written, so r.ptr marks
  // the end.
  auto number = [](std::string& out, auto v) {
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
  };
  auto real = [&](std::string& out) {
    double v = static_cast<double>(next() % 1000000) / 64.0 + 0.001 * static_cast<double>(next() % 7);
    number(out, v);
    // A whole value prints without a point, and a parser would take it for an integer. 640 / 64 +
    // 0 prints as 10, so .0 is added to make it 10.0.
    if (v == static_cast<double>(static_cast<int64_t>(v))) out += ".0";
  };
  static const char* kinds[] = {"sword", "shield", "potion", "gem", "scroll", "boots", "ring"};
  static const char* tags[] = {"rare", "quest", "stackable", "bound", "cursed", "magic"};

  std::string out = R"({"version":3,"name":"bench inventory","inventories":[)";
  // The size is tested only between inventories, so the text passes the target by at most about
  // one inventory of 40 slots, and always ends as complete JSON.
  for (int inv = 0; out.size() < targetBytes; ++inv) {
    if (inv) out += ',';
    out += R"({"owner":"player)";
    number(out, inv);
    out += R"(","gold":)";
    number(out, static_cast<int64_t>(next() % 100000));
    out += R"(,"slots":[)";
    for (int i = 0; i < 40; ++i) {
      if (i) out += ',';
      out += R"({"id":)";
      number(out, static_cast<int64_t>(next() % 1000000));
      out += R"(,"kind":")";
      // The 7 must match the number of kinds, as the 6 below must match the number of tags.
      out += kinds[next() % 7];
      // The backslashes are kept by the raw string, so each name holds two escaped quotes and the
      // parsers and printers have escapes to handle.
      out += R"(","name":"Item \")";
      number(out, i);
      out += R"(\" of the wisp","count":)";
      number(out, static_cast<int64_t>(next() % 99));
      out += R"(,"weight":)";
      real(out);
      out += R"(,"tags":[")";
      out += tags[next() % 6];
      out += R"(",")";
      out += tags[next() % 6];
      out += R"("],"stats":{"hp":)";
      number(out, static_cast<int64_t>(next() % 500));
      out += R"(,"speed":)";
      real(out);
      out += R"(,"crit":)";
      real(out);
      out += R"(},"enabled":)";
      out += next() % 2 ? "true" : "false";
      out += R"(,"note":null})";
    }
    out += "]}";
  }
  out += "]}";
  return out;
}

// Made once, at 1 << 20 = 1,048,576 bytes or slightly more, and shared, so all parse benchmarks
// read identical text.
const std::string& document() {
  static const std::string text = makeDocument(1 << 20);
  return text;
}

// The printed documents are parsed once at start-up, before any benchmark churns the heap,
// so both libraries print from equally fresh memory.
const engine::JSONNode& ourDocument() {
  static const engine::JSONNode node = *engine::JSONNode::parse(document());
  return node;
}

// ordered_json keeps keys in the order they were read, whereas plain json sorts them, so this
// prints the members in the document's own order.
const nlohmann::ordered_json& nlohmannDocument() {
  static const nlohmann::ordered_json node = nlohmann::ordered_json::parse(document());
  return node;
}

// The comma expression calls both functions for their effect while globals are initialised, before
// main. Nothing reads the flag, hence maybe_unused.
[[maybe_unused]] const bool documentsReady = (ourDocument(), nlohmannDocument(), true);

void BM_ParseOurs(benchmark::State& state) {
  const std::string& text = document();
  for (auto _ : state) {
    // The result dies at the end of each pass, so freeing the tree is timed along with parsing;
    // the same holds for both nlohmann benchmarks.
    auto node = engine::JSONNode::parse(text);
    if (!node) state.SkipWithError("parse failed");
    benchmark::DoNotOptimize(node);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

void BM_ParseNlohmann(benchmark::State& state) {
  const std::string& text = document();
  for (auto _ : state) {
    // Needs no check like the one above, since nlohmann's parse throws on bad input.
    auto node = nlohmann::json::parse(text);
    benchmark::DoNotOptimize(node);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

void BM_ParseNlohmannOrdered(benchmark::State& state) {
  const std::string& text = document();
  for (auto _ : state) {
    auto node = nlohmann::ordered_json::parse(text);
    benchmark::DoNotOptimize(node);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

// Print benchmarks count the bytes written; arg 0 is compact, n > 0 indents n spaces.
void BM_PrintOurs(benchmark::State& state) {
  const engine::JSONNode& node = ourDocument();
  const int indent = static_cast<int>(state.range(0));
  size_t bytes = 0;
  for (auto _ : state) {
    std::string out = node.toJSON(indent);
    // Each pass prints the same document with the same indent, so the last size times the
    // iterations gives the total bytes.
    bytes = out.size();
    benchmark::DoNotOptimize(out);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
}

void BM_PrintNlohmannOrdered(benchmark::State& state) {
  const nlohmann::ordered_json& node = nlohmannDocument();
  // dump takes -1 for compact output, while 0 would still break lines. Argument 0 therefore
  // becomes -1 to match the compact form of toJSON, and 2 stays 2.
  const int indent = state.range(0) > 0 ? static_cast<int>(state.range(0)) : -1;
  size_t bytes = 0;
  for (auto _ : state) {
    std::string out = node.dump(indent);
    bytes = out.size();
    benchmark::DoNotOptimize(out);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
}

}  // namespace

BENCHMARK(BM_ParseOurs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseNlohmann)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseNlohmannOrdered)->Unit(benchmark::kMillisecond);
// Each print benchmark runs twice, compact and with an indent of 2. Their byte rates use each
// run's own output size, and indented output is larger.
BENCHMARK(BM_PrintOurs)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrintNlohmannOrdered)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
