// The console's host costs: a line feed that scrolls the whole picture (the
// closing burst does 80 in a row), a row of text drawn in cells, and the
// information file's bytes turned into terminal output.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "console/console.h"
#include "console/terminal_text.h"
#include "console/text_screen.h"
#include "graphics/screen.h"
#include "clock/vclock.h"
#include "machine/machine.h"

namespace {

using namespace pc::machine;

void BM_ConsoleScrollLineFeed(benchmark::State& state) {
  ScopedMachine fresh;
  screen().graphics_mode = true;
  console_reset_cursor();
  const std::string to_bottom(kConsoleRows - 1, '\n');
  console_draw(to_bottom.data(), to_bottom.size());
  for (auto _ : state) {
    console_draw("\n", 1);
    benchmark::DoNotOptimize(screen().pixels.data());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ConsoleScrollLineFeed);

void BM_ConsoleTextRow(benchmark::State& state) {
  ScopedMachine fresh;
  screen().graphics_mode = true;
  const std::string row(kConsoleColumns, 'x');
  for (auto _ : state) {
    console_reset_cursor();
    console_draw(row.data(), row.size());
    benchmark::DoNotOptimize(screen().pixels.data());
  }
  state.SetBytesProcessed(state.iterations() * kConsoleColumns);
}
BENCHMARK(BM_ConsoleTextRow);

// 500 bytes, the most the closing sequence keeps, with every kind of byte.
void BM_TerminalEncodeInformationFile(benchmark::State& state) {
  std::string file;
  for (int n = 0; n < 500; ++n) file += static_cast<char>(n % 7 == 6 ? '\n' : n % 256);
  for (auto _ : state) {
    TextScreen text;
    int pen = kTerminalDefault;
    std::string out;
    for (int n = 0; n < static_cast<int>(file.size()); ++n) {
      const auto byte = static_cast<std::uint8_t>(file[n]);
      const std::uint8_t attr = static_cast<std::uint8_t>(n % 3 == 0 ? 10 : n % 3 == 1 ? 2 : 3);
      const int column = text.column();
      encode_for_terminal(byte, attr, text.put(byte, attr), column, pen, out);
    }
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(state.iterations() * 500);
}
BENCHMARK(BM_TerminalEncodeInformationFile);

}  // namespace
