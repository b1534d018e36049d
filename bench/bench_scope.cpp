// What the scope of its own costs a launch: the call when a manager takes the program (the
// stand-in manager on a private bus), when the bus has no manager, when there is no bus, and the
// first connection of a run, each against a launch itself (a direct start of /bin/true, which
// makes the call when the session has a bus).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>

#include "fakes/private_bus.h"
#include "platform/posix/launching/detached_spawn.h"
#include "platform/posix/launching/systemd_scope.h"

namespace {

void launchWithoutABus(benchmark::State& state) {
    // The first launch of the process decides: this one runs first, on no bus.
    ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    ::unsetenv("XDG_RUNTIME_DIR");
    for (auto _ : state) benchmark::DoNotOptimize(tav::spawnDetached("/bin/true", ""));
}
BENCHMARK(launchWithoutABus)->Unit(benchmark::kMicrosecond);

void scopeWithoutABus(benchmark::State& state) {
    tav::SystemdScopes scopes{std::nullopt};
    for (auto _ : state) benchmark::DoNotOptimize(scopes.adopt(::getpid(), "sleep"));
}
BENCHMARK(scopeWithoutABus)->Unit(benchmark::kMicrosecond);

void scopeOnABusWithoutAManager(benchmark::State& state) {
    const tav::fakes::PrivateBus bus;
    tav::SystemdScopes scopes{bus.address()};
    for (auto _ : state) benchmark::DoNotOptimize(scopes.adopt(::getpid(), "sleep"));
}
BENCHMARK(scopeOnABusWithoutAManager)->Unit(benchmark::kMicrosecond);

void scopeTakenByAManager(benchmark::State& state) {
    tav::fakes::PrivateBus bus;
    bus.startManager("accept");
    tav::SystemdScopes scopes{bus.address()};
    for (auto _ : state) benchmark::DoNotOptimize(scopes.adopt(::getpid(), "sleep"));
}
BENCHMARK(scopeTakenByAManager)->Unit(benchmark::kMicrosecond);

void firstConnection(benchmark::State& state) {
    const tav::fakes::PrivateBus bus;
    for (auto _ : state) tav::SystemdScopes scopes{bus.address()};
}
BENCHMARK(firstConnection)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
