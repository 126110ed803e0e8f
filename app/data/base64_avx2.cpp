// Base64 with AVX2: 24 bytes become 32 characters per step and back (the lookup-table method
// of Muła and Lemire). Only whole blocks inside the text are done here; the caller finishes
// the rest, padding included, with the plain code, so the results are the plain code's byte
// for byte. Compiled for AVX2 by attribute; called only when the processor has it.
#include "app/data/base64_simd.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>

namespace base64_simd {

#define XYLOMET_AVX2 __attribute__((target("avx2")))

// Asked while static objects are built, before the run-time library has looked at the processor.
bool HasAvx2() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2");
}

// Per 128-bit lane: 12 bytes at the lane's start give 16 sextets (one per byte, in order).
XYLOMET_AVX2 static inline __m256i Sextets(__m256i in) {
  in = _mm256_shuffle_epi8(in, _mm256_setr_epi8(1, 0, 2, 1, 4, 3, 5, 4, 7, 6, 8, 7, 10, 9, 11, 10,
                                                1, 0, 2, 1, 4, 3, 5, 4, 7, 6, 8, 7, 10, 9, 11, 10));
  const __m256i t0 = _mm256_and_si256(in, _mm256_set1_epi32(0x0FC0FC00));
  const __m256i t1 = _mm256_mulhi_epu16(t0, _mm256_set1_epi32(0x04000040));
  const __m256i t2 = _mm256_and_si256(in, _mm256_set1_epi32(0x003F03F0));
  const __m256i t3 = _mm256_mullo_epi16(t2, _mm256_set1_epi32(0x01000010));
  return _mm256_or_si256(t1, t3);
}

// Sextets 0..63 to the alphabet: one offset per range (A-Z, a-z, 0-9, "+", "/").
XYLOMET_AVX2 static inline __m256i Characters(__m256i sextets) {
  const __m256i offsets = _mm256_setr_epi8(65, 71, -4, -4, -4, -4, -4, -4, -4, -4, -4, -4, -19, -16, 0, 0,
                                           65, 71, -4, -4, -4, -4, -4, -4, -4, -4, -4, -4, -19, -16, 0, 0);
  __m256i index = _mm256_subs_epu8(sextets, _mm256_set1_epi8(51));
  const __m256i lowerCase = _mm256_cmpgt_epi8(sextets, _mm256_set1_epi8(25));
  index = _mm256_sub_epi8(index, lowerCase);
  return _mm256_add_epi8(sextets, _mm256_shuffle_epi8(offsets, index));
}

XYLOMET_AVX2 size_t EncodeBlocksAvx2(const uint8_t* in, size_t size, char* out) {
  size_t done = 0;
  // Each step reads 28 bytes (lanes at +0 and +12) and uses 24.
  while (done + 28 <= size) {
    const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + done));
    const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + done + 12));
    const __m256i bytes = _mm256_inserti128_si256(_mm256_castsi128_si256(low), high, 1);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), Characters(Sextets(bytes)));
    done += 24;
    out += 32;
  }
  return done;
}

// One block: 32 characters to 24 bytes in the low 12 bytes of each lane; false when a
// character is outside the alphabet.
XYLOMET_AVX2 static inline bool DecodeBlock(__m256i text, __m256i& bytes) {
  // Low and high nibble classes: a character is valid when its two classes share no bit.
  const __m256i classLow = _mm256_setr_epi8(0x15, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11,
                                            0x11, 0x11, 0x13, 0x1A, 0x1B, 0x1B, 0x1B, 0x1A,
                                            0x15, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11,
                                            0x11, 0x11, 0x13, 0x1A, 0x1B, 0x1B, 0x1B, 0x1A);
  const __m256i classHigh = _mm256_setr_epi8(0x10, 0x10, 0x01, 0x02, 0x04, 0x08, 0x04, 0x08,
                                             0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10,
                                             0x10, 0x10, 0x01, 0x02, 0x04, 0x08, 0x04, 0x08,
                                             0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10);
  const __m256i shift = _mm256_setr_epi8(0, 16, 19, 4, -65, -65, -71, -71, 0, 0, 0, 0, 0, 0, 0, 0,
                                         0, 16, 19, 4, -65, -65, -71, -71, 0, 0, 0, 0, 0, 0, 0, 0);
  const __m256i slash = _mm256_set1_epi8(0x2F);
  const __m256i high = _mm256_and_si256(_mm256_srli_epi32(text, 4), slash);
  const __m256i low = _mm256_and_si256(text, slash);
  const bool valid =
      _mm256_testz_si256(_mm256_shuffle_epi8(classLow, low), _mm256_shuffle_epi8(classHigh, high));
  const __m256i isSlash = _mm256_cmpeq_epi8(text, slash);
  text = _mm256_add_epi8(text, _mm256_shuffle_epi8(shift, _mm256_add_epi8(isSlash, high)));
  // Four sextets to three bytes, per 32-bit group, then the groups' bytes packed per lane.
  const __m256i pairs = _mm256_maddubs_epi16(text, _mm256_set1_epi32(0x01400140));
  bytes = _mm256_madd_epi16(pairs, _mm256_set1_epi32(0x00011000));
  bytes = _mm256_shuffle_epi8(bytes, _mm256_setr_epi8(2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1,
                                                      2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1));
  return valid;
}

// Stores 16 bytes at +0 and +12: the block's 24 and 4 bytes that the next store overwrites.
XYLOMET_AVX2 static inline void StoreBlock(uint8_t* out, __m256i bytes) {
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm256_castsi256_si128(bytes));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 12), _mm256_extracti128_si256(bytes, 1));
}

XYLOMET_AVX2 size_t DecodeBlocksAvx2(const char* in, size_t size, uint8_t* out, size_t room) {
  size_t done = 0;
  size_t written = 0;
  // Two blocks a step keep both halves of the core busy.
  while (done + 64 <= size && written + 52 <= room) {
    __m256i first;
    __m256i second;
    const bool valid = DecodeBlock(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + done)), first) &
                       DecodeBlock(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + done + 32)), second);
    if (!valid) return SIZE_MAX;
    StoreBlock(out + written, first);
    StoreBlock(out + written + 24, second);
    done += 64;
    written += 48;
  }
  while (done + 32 <= size && written + 28 <= room) {
    __m256i bytes;
    if (!DecodeBlock(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + done)), bytes)) return SIZE_MAX;
    StoreBlock(out + written, bytes);
    done += 32;
    written += 24;
  }
  return done;
}

}  // namespace base64_simd

#else

namespace base64_simd {
bool HasAvx2() { return false; }
size_t EncodeBlocksAvx2(const uint8_t*, size_t, char*) { return 0; }
size_t DecodeBlocksAvx2(const char*, size_t, uint8_t*, size_t) { return 0; }
}  // namespace base64_simd

#endif
