#pragma once

// Two doubles in one vector register, for the engine's hot loops: a stereo pair of channels read
// with one set of instructions, or two map steps moved at once. Each lane gets exactly the
// operations of the scalar code, with the same rounding, so results are bit for bit those of
// the scalar code that every user keeps beside it. GCC and Clang only (vector extensions); other
// compilers take the scalar code, and so does a build that defines QUILL_SCALAR_LANES (the tests
// build the engine so as well, to hold the scalar code to the same bits).
#if defined(__GNUC__) && !defined(QUILL_SCALAR_LANES)
using DoublePair = double __attribute__((vector_size(16)));
using FloatPair = float __attribute__((vector_size(8)));
#define QUILL_HAS_DOUBLE_PAIR 1

// Both lanes rounded to float precision, as a float sample stored and read back. Written with
// the conversion builtins: GCC 12 drops the rounding of DoublePair{float(x[0]), float(x[1])}.
inline DoublePair roundedToFloat(DoublePair x) noexcept
{
    return __builtin_convertvector(__builtin_convertvector(x, FloatPair), DoublePair);
}
#endif
