#pragma once
// The heap in use by the program (every operator new and delete counted), and its highest
// point since the last reset (store g_heap's value into g_peak).

#include <atomic>

namespace orv::bench {

extern std::atomic<long long> g_heap;
extern std::atomic<long long> g_peak;

}  // namespace orv::bench
