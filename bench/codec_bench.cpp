// The conversion pair against the general converter it replaces while the local
// charset is UTF-8, across body sizes up to the HTTP body limit.

#include <benchmark/benchmark.h>

#include <boost/locale/encoding.hpp>
#include <string>

#include "SampleBody.h"
#include "tools/TextCodec.h"

namespace {

void BM_Utf8ToLocal(benchmark::State& state) {
  const std::string body = SampleBody(static_cast<size_t>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(tools::Utf8ToLocal(body));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(body.size()));
}
BENCHMARK(BM_Utf8ToLocal)->Arg(256)->Arg(8192)->Arg(64 << 10)->Arg(4 << 20)->Arg(8 << 20);

void BM_GeneralConverter(benchmark::State& state) {
  const std::string body = SampleBody(static_cast<size_t>(state.range(0)));
  namespace conv = boost::locale::conv;
  for (auto _ : state) benchmark::DoNotOptimize(conv::between(body, "UTF-8", "UTF-8", conv::skip));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(body.size()));
}
BENCHMARK(BM_GeneralConverter)->Arg(256)->Arg(8192)->Arg(64 << 10)->Arg(4 << 20)->Arg(8 << 20);

}  // namespace

BENCHMARK_MAIN();
