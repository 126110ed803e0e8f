#pragma once
// The 8-byte multimedia registers (MMX) as the vector type of the composed kernels. Every
// routine that uses them calls Finish() (EMMS) at its end so floating-point code after it works.
#include <mmintrin.h>
#include <xmmintrin.h>

#include <cstdint>
#include <cstring>

namespace prism::simd {

struct Mmx {
  using V = __m64;
  static constexpr int kBytes = 8;

  static V Load(const void* p) {
    V v;
    std::memcpy(&v, p, sizeof v);
    return v;
  }
  // The low n bytes from memory, the rest zero (n < 8): chroma of a block. Built from 32-bit
  // halves: the 64-bit integer move exists on x86-64 only, and a detour through memory is slower.
  static V LoadLow(const void* p, int n) {
    const auto* bytes = static_cast<const unsigned char*>(p);
    std::int32_t low = 0, high = 0;
    std::memcpy(&low, bytes, static_cast<std::size_t>(n < 4 ? n : 4));
    if (n <= 4) return _mm_cvtsi32_si64(low);
    std::memcpy(&high, bytes + 4, static_cast<std::size_t>(n - 4));
    return _mm_unpacklo_pi32(_mm_cvtsi32_si64(low), _mm_cvtsi32_si64(high));
  }
  // The low half (4 bytes) from memory, the rest zero.
  static V LoadHalf(const void* p) {
    std::int32_t bits;
    std::memcpy(&bits, p, sizeof bits);
    return _mm_cvtsi32_si64(bits);
  }
  static void StorePlain(void* p, V v) { std::memcpy(p, &v, sizeof v); }
  static void StoreStream(void* p, V v) { _mm_stream_pi(static_cast<__m64*>(p), v); }

  static V Zero() { return _mm_setzero_si64(); }
  static V Set16(short x) { return _mm_set1_pi16(x); }
  static V Set32(int x) { return _mm_set1_pi32(x); }

  static V And(V a, V b) { return _mm_and_si64(a, b); }
  static V Or(V a, V b) { return _mm_or_si64(a, b); }
  static V Add16(V a, V b) { return _mm_add_pi16(a, b); }
  static V Sub16(V a, V b) { return _mm_sub_pi16(a, b); }
  static V Mul16(V a, V b) { return _mm_mullo_pi16(a, b); }
  template <int N> static V Sra16(V a) { return _mm_srai_pi16(a, N); }
  template <int N> static V Srl16(V a) { return _mm_srli_pi16(a, N); }
  template <int N> static V Sll16(V a) { return _mm_slli_pi16(a, N); }
  template <int N> static V Srl32(V a) { return _mm_srli_pi32(a, N); }
  template <int N> static V Sll32(V a) { return _mm_slli_pi32(a, N); }
  static V PackUs16(V a, V b) { return _mm_packs_pu16(a, b); }
  static V PackS32(V a, V b) { return _mm_packs_pi32(a, b); }
  static V UnpackLo8(V a, V b) { return _mm_unpacklo_pi8(a, b); }
  static V UnpackHi8(V a, V b) { return _mm_unpackhi_pi8(a, b); }
  static V UnpackLo16(V a, V b) { return _mm_unpacklo_pi16(a, b); }
  static V UnpackHi16(V a, V b) { return _mm_unpackhi_pi16(a, b); }
  static V UnpackLo32(V a, V b) { return _mm_unpacklo_pi32(a, b); }
  static V UnpackHi32(V a, V b) { return _mm_unpackhi_pi32(a, b); }
  // Whole-register shifts by bytes.
  template <int N> static V ShlBytes(V a) { return _mm_slli_si64(a, 8 * N); }
  template <int N> static V ShrBytes(V a) { return _mm_srli_si64(a, 8 * N); }

  // Two 4-byte pixels (B G R X) squeezed to 6 bytes at the bottom.
  static V Compact24(V a) {
    const V lo = _mm_and_si64(a, _mm_set_pi32(0, 0x00FFFFFF));
    const V hi = _mm_and_si64(a, _mm_set_pi32(0x00FFFFFF, 0));
    return _mm_or_si64(lo, _mm_srli_si64(hi, 8));
  }

  // Keeps a value in a multimedia register: without it the compiler merges the 8-byte moves of a
  // plane copy into 16-byte SSE moves.
  static void Keep(V& v) { asm("" : "+y"(v)); }

  static void Finish() { _mm_empty(); }
};

}  // namespace prism::simd
