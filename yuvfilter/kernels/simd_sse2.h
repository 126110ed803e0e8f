/*
 * Wraps the 16-byte SSE2 integer registers in the same static member names the Mmx struct uses, so
 * a kernel written against V, Load, Add16, PackUs16 and the rest compiles for either width. Most
 * members map directly onto a single SSE2 intrinsic. Keep and Finish are empty here, because SSE2
 * registers need no EMMS afterwards and no pinning.
 */
#pragma once
// The 16-byte SSE2 registers as the vector type of the composed kernels.
#include <emmintrin.h>

#include <cstdint>
#include <cstring>

namespace prism::simd {

struct Sse2 {
  using V = __m128i;
  static constexpr int kBytes = 16;

  static V Load(const void* p) { return _mm_loadu_si128(static_cast<const V*>(p)); }
  // The first pointer element goes into the lowest 16-bit lane, because setr takes lanes in memory
  // order.
  static V FromLanes(const std::int16_t* a) { return _mm_setr_epi16(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]); }
  // Copies n bytes into a zeroed, aligned local buffer, so bytes n to 15 read as zero; n must be 0
  // to 16 and p readable for n bytes, and n = 0 gives all zero.
  static V LoadLow(const void* p, int n) {
    alignas(16) std::uint8_t bytes[16] = {};
    std::memcpy(bytes, p, static_cast<std::size_t>(n));
    return _mm_load_si128(reinterpret_cast<const V*>(bytes));
  }
  // The low half (8 bytes) from memory, the rest zero.
  static V LoadHalf(const void* p) { return _mm_loadl_epi64(static_cast<const V*>(p)); }
  static void StorePlain(void* p, V v) { _mm_storeu_si128(static_cast<V*>(p), v); }
  // These two need a 16-byte aligned address.
  static void StoreAligned(void* p, V v) { _mm_store_si128(static_cast<V*>(p), v); }
  static void StoreStream(void* p, V v) { _mm_stream_si128(static_cast<V*>(p), v); }

  static V Zero() { return _mm_setzero_si128(); }
  static V Set16(short x) { return _mm_set1_epi16(x); }
  static V Set32(int x) { return _mm_set1_epi32(x); }

  static V And(V a, V b) { return _mm_and_si128(a, b); }
  static V Or(V a, V b) { return _mm_or_si128(a, b); }
  static V Add16(V a, V b) { return _mm_add_epi16(a, b); }
  static V Sub16(V a, V b) { return _mm_sub_epi16(a, b); }
  static V Mul16(V a, V b) { return _mm_mullo_epi16(a, b); }
  template <int N> static V Sra16(V a) { return _mm_srai_epi16(a, N); }
  template <int N> static V Srl16(V a) { return _mm_srli_epi16(a, N); }
  template <int N> static V Sll16(V a) { return _mm_slli_epi16(a, N); }
  template <int N> static V Srl32(V a) { return _mm_srli_epi32(a, N); }
  template <int N> static V Sll32(V a) { return _mm_slli_epi32(a, N); }
  // Saturates signed 16-bit lanes to bytes, so -5 becomes 0 and 300 becomes 255.
  static V PackUs16(V a, V b) { return _mm_packus_epi16(a, b); }
  static V PackS32(V a, V b) { return _mm_packs_epi32(a, b); }
  static V UnpackLo8(V a, V b) { return _mm_unpacklo_epi8(a, b); }
  static V UnpackHi8(V a, V b) { return _mm_unpackhi_epi8(a, b); }
  static V UnpackLo16(V a, V b) { return _mm_unpacklo_epi16(a, b); }
  static V UnpackHi16(V a, V b) { return _mm_unpackhi_epi16(a, b); }
  static V UnpackLo32(V a, V b) { return _mm_unpacklo_epi32(a, b); }
  static V UnpackHi32(V a, V b) { return _mm_unpackhi_epi32(a, b); }
  template <int N> static V ShlBytes(V a) { return _mm_slli_si128(a, N); }
  template <int N> static V ShrBytes(V a) { return _mm_srli_si128(a, N); }

  // Four 4-byte pixels (B G R X) squeezed to 12 bytes at the bottom.
  static V Compact24(V a) {
    const V lo = _mm_and_si128(a, _mm_set_epi32(0, 0x00FFFFFF, 0, 0x00FFFFFF));
    const V hi = _mm_and_si128(a, _mm_set_epi32(0x00FFFFFF, 0, 0x00FFFFFF, 0));
    // lo keeps bytes 0-2 and 8-10, and hi's bytes 4-6 and 12-14 shift down to 3-5 and 11-13, so q
    // holds pixels in bytes 0-5 and 8-13.
    const V q = _mm_or_si128(lo, _mm_srli_epi64(hi, 8));  // 6 bytes in each 8-byte half
    // The upper half's bytes 8-13 move to 6-11 beside the lower 0-5, leaving 12 contiguous bytes
    // and zeros in 12-15.
    return _mm_or_si128(_mm_move_epi64(q), _mm_slli_si128(_mm_srli_si128(q, 8), 6));
  }

  static void Keep(V&) {}
  static void Finish() {}
};

}  // namespace prism::simd
