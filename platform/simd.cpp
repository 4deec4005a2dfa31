/*
 * Lists the instruction sets this CPU runs, Portable always first, picks the last of them as the
 * best, and names each for messages.
 */
#include "platform/simd.h"

namespace chaos {

std::vector<Simd> simdHere() {
#if CHAOS_AVX2_CODE
    if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi2"))
        return {Simd::Portable, Simd::Avx2};
#endif
#if CHAOS_SIMD128_CODE
    return {Simd::Portable, Simd::Simd128};
#else
    return {Simd::Portable};
#endif
}

Simd bestSimd() noexcept {
    // Worked out on the first call only; the static keeps that answer for every later call.
    static const Simd best = simdHere().back();
    return best;
}

const char* simdName(Simd simd) {
    switch (simd) {
    case Simd::Avx2:
        return "AVX2";
    case Simd::Simd128:
        return "SIMD128";
    case Simd::Portable:
        break;
    }
    return "portable";
}

} // namespace chaos
