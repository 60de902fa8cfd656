#pragma once
// A PNG file as python3's zlib and struct read it, independently of the engine's encoder.

#include <string>

#include "tests/support/Peers.h"

namespace avatar_test {

// "width height bitDepth colourType firstPixelHex" of the file, once every chunk's CRC checked
// and the image data inflated to exactly the rows of an 8-bit RGBA picture; throws when the
// file is not such a PNG.
inline std::string PngSummary(const std::string& path) {
  static const char* const kScript =
      "import sys,struct,zlib\n"
      "d=open(sys.argv[1],'rb').read()\n"
      "assert d[:8]==b'\\x89PNG\\r\\n\\x1a\\n'\n"
      "p=8;idat=b'';w=h=bd=ct=None\n"
      "while p<len(d):\n"
      " n,=struct.unpack('>I',d[p:p+4]);t=d[p+4:p+8];b=d[p+8:p+8+n];c,=struct.unpack('>I',d[p+8+n:p+12+n])\n"
      " assert zlib.crc32(t+b)&0xffffffff==c,t\n"
      " if t==b'IHDR': w,h,bd,ct=struct.unpack('>IIBB',b[:10])\n"
      " if t==b'IDAT': idat+=b\n"
      " p+=12+n\n"
      "raw=zlib.decompress(idat)\n"
      "assert bd==8 and ct==6 and len(raw)==h*(1+w*4)\n"
      "print(w,h,bd,ct,raw[1:5].hex())\n";
  std::string out = trevik::test::RunTool({AVATAR_PYTHON, "-c", kScript, path}, "");
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  return out;
}

}  // namespace avatar_test
