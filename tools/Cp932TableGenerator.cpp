// Writes the code page 932 tables as C++ source, asking glibc's iconv once at build time, so
// the program starts without thousands of conversions.
#include <cstdint>
#include <cstdio>
#include <iconv.h>
#include <map>
#include <vector>

namespace {

bool isLeadByte(int b)
{
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}
bool isTrailByte(int t)
{
    return t >= 0x40 && t <= 0xFC && t != 0x7F;
}

// Output bytes of one conversion, empty when iconv refuses or stops early.
std::vector<unsigned char> convert(iconv_t cd, const unsigned char* in, size_t size)
{
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    unsigned char out[16];
    char* inPtr = reinterpret_cast<char*>(const_cast<unsigned char*>(in));
    char* outPtr = reinterpret_cast<char*>(out);
    size_t inLeft = size;
    size_t outLeft = sizeof out;
    if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1) || inLeft != 0)
        return {};
    if (iconv(cd, nullptr, nullptr, &outPtr, &outLeft) == static_cast<size_t>(-1))
        return {};
    return std::vector<unsigned char>(out, out + (sizeof out - outLeft));
}

// One BMP character from CP932 bytes, or 0 when they are not exactly one.
unsigned decodeOne(iconv_t toUnicode, const unsigned char* bytes, size_t size)
{
    const std::vector<unsigned char> out = convert(toUnicode, bytes, size);
    if (out.size() != 4)
        return 0;
    const unsigned u = out[0] | out[1] << 8 | out[2] << 16 | unsigned(out[3]) << 24;
    return u == 0 || u > 0xFFFF || (u >= 0xD800 && u <= 0xDFFF) ? 0 : u;
}

} // namespace

int main()
{
    iconv_t toUnicode = iconv_open("UCS-4LE", "CP932");
    iconv_t fromUnicode = iconv_open("CP932", "UCS-4LE");
    if (toUnicode == reinterpret_cast<iconv_t>(-1) || fromUnicode == reinterpret_cast<iconv_t>(-1)) {
        std::fprintf(stderr, "iconv has no CP932 converter\n");
        return 1;
    }
    std::printf("// Generated at build time from iconv's CP932; do not edit.\n");
    std::printf("static const char16_t kSingleBytes[256] = {\n");
    for (int b = 0; b < 256; ++b) {
        const unsigned char byte = static_cast<unsigned char>(b);
        const unsigned u = b == 0 ? 0 : decodeOne(toUnicode, &byte, 1);
        std::printf("0x%04X,%s", b == 0 ? 0 : (u ? u : 0xFFFF), b % 12 == 11 ? "\n" : "");
    }
    std::printf("};\n");

    std::map<unsigned, std::vector<unsigned>> codesOf; // character → every code that decodes to it
    for (int b = 0; b < 256; ++b) {
        const unsigned char byte = static_cast<unsigned char>(b);
        const unsigned u = b == 0 ? 0 : decodeOne(toUnicode, &byte, 1);
        if (b == 0 || u)
            codesOf[u].push_back(static_cast<unsigned>(b));
    }
    std::printf("static const std::pair<quint16, char16_t> kDoubleBytes[] = {\n");
    int count = 0;
    for (int lead = 0x81; lead <= 0xFC; ++lead) {
        if (!isLeadByte(lead))
            continue;
        for (int trail = 0x40; trail <= 0xFC; ++trail) {
            if (!isTrailByte(trail))
                continue;
            const unsigned char bytes[2] = {static_cast<unsigned char>(lead), static_cast<unsigned char>(trail)};
            if (const unsigned u = decodeOne(toUnicode, bytes, 2)) {
                const unsigned code = unsigned(lead) << 8 | unsigned(trail);
                codesOf[u].push_back(code);
                std::printf("{0x%04X,0x%04X},%s", code, u, ++count % 6 == 0 ? "\n" : "");
            }
        }
    }
    std::printf("};\n");

    // A character reached from several codes takes the one iconv writes, when it reads back.
    std::printf("static const std::pair<char16_t, quint16> kPreferredCodes[] = {\n");
    count = 0;
    for (const auto& [u, codes] : codesOf) {
        if (codes.size() < 2)
            continue;
        const unsigned char in[4] = {static_cast<unsigned char>(u), static_cast<unsigned char>(u >> 8), 0, 0};
        const std::vector<unsigned char> out = convert(fromUnicode, in, 4);
        unsigned code = 0xFFFF;
        if (out.size() == 1)
            code = out[0];
        else if (out.size() == 2)
            code = unsigned(out[0]) << 8 | out[1];
        for (unsigned c : codes) {
            if (c == code) {
                std::printf("{0x%04X,0x%04X},%s", u, code, ++count % 6 == 0 ? "\n" : "");
                break;
            }
        }
    }
    std::printf("};\n");
    iconv_close(toUnicode);
    iconv_close(fromUnicode);
    return 0;
}
