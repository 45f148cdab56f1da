// The key decoder on input that arrives as no terminal sends it by hand: an
// escape sequence that never ends, fed a byte at a time (each read of the
// terminal gives one byte), and a huge paste that nobody takes keys from.
// The cost of each must grow with the input, not with its square.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/key_decoder.h"

namespace zv {
namespace {

void BM_KeyDecoderEndlessSequence(benchmark::State& bench) {
  const int64_t bytes = bench.range(0);
  for (auto _ : bench) {
    KeyDecoder decoder;
    decoder.Feed("\x1b[");
    for (int64_t i = 0; i < bytes; ++i) decoder.Feed("1");
    benchmark::DoNotOptimize(decoder.Waiting());
  }
  bench.SetBytesProcessed(bench.iterations() * bytes);
}
BENCHMARK(BM_KeyDecoderEndlessSequence)
    ->Arg(100'000)
    ->Arg(400'000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Reads of 4096 bytes, as the terminal backend makes them.
void BM_KeyDecoderPaste(benchmark::State& bench) {
  std::string paste;
  while (paste.size() < static_cast<size_t>(bench.range(0))) {
    paste += "Jürgen 12\x1b[5;5~\r";
  }
  for (auto _ : bench) {
    KeyDecoder decoder;
    for (size_t i = 0; i < paste.size(); i += 4096) {
      decoder.Feed(std::string_view(paste).substr(i, 4096));
    }
    benchmark::DoNotOptimize(decoder.HasKey());
  }
  bench.SetBytesProcessed(bench.iterations() * static_cast<int64_t>(paste.size()));
}
BENCHMARK(BM_KeyDecoderPaste)->Arg(400'000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace zv
