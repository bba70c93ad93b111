#include "cp437.h"

namespace platform {

namespace {

// VT100 line-drawing letters for B0h-DFh (blank: none). Corners and tees
// keep their shape whatever mix of single and double lines they join.
constexpr char kLineDrawing[] =
    "aaaxuuukkuxkjjjk"   // B0h-BFh
    "mvwtqnttmlvwtqnv"   // C0h-CFh
    "vwwmmllnnjl0    ";  // D0h-DFh
static_assert(sizeof(kLineDrawing) == 48 + 1);

// ASCII look-alikes, one row per high nibble.
constexpr char kAscii[] =
    " oOv****#o#mfdd*"
    "><|!PS_|^v><L-^v"
    " !\"#$%&'()*+,-./"
    "0123456789:;<=>?"
    "@ABCDEFGHIJKLMNO"
    "PQRSTUVWXYZ[\\]^_"
    "`abcdefghijklmno"
    "pqrstuvwxyz{|}~^"
    "CueaaaaceeeiiiAA"
    "EaAooouuyOUcLYPf"
    "aiounNao?--%%!<>"
    "###|++++++|+++++"
    "++++-++++++++=++"
    "+++++++++++#####"
    "aBGpEsutOOOd8oen"
    "=+><||/~o..vn2# ";
static_assert(sizeof(kAscii) == 256 + 1);

}  // namespace

char Cp437LineDrawing(std::uint8_t ch) {
  if (ch < 0xB0 || ch > 0xDF) return 0;
  char letter = kLineDrawing[ch - 0xB0];
  return letter == ' ' ? 0 : letter;
}

char Cp437Ascii(std::uint8_t ch) { return kAscii[ch]; }

}  // namespace platform
