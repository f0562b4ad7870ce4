#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <memory>

namespace platform {
class UserDefaults;
}

// The parameters of the block cipher (VT_AES*): two 7-byte keys, the
// substitution table and the three round constants.
//
// This cipher only obfuscates data that ships with the application or is
// public anyway (city ids, cached files); the keys travel inside every copy
// of the program and the design has never been analysed. Never use it to
// protect a secret: use AES (NSDataVTCAES256) under a key the user holds.
//
// The values below are the defaults; each can be replaced from the user
// defaults (keys under "VTCipher/", see fromUserDefaults). Data enciphered under
// one set of values reads back only under the same values.
struct VTCipherConfig
{
    using Key = std::array<std::uint8_t, 7>;

    Key dataKey{};     // VTAES and the weather module's city ids
    Key fileKey{};     // the buffer and file functions, VTAESObject
    std::array<std::uint8_t, 256> sbox{};  // a permutation of 0..255
    std::uint8_t c1 = 0;
    std::uint8_t c2 = 0;
    std::uint8_t c3 = 0;

    // The values compiled into the application.
    static VTCipherConfig builtin();

    // The built-in values with any valid override found in `defaults`:
    //   VTCipher/dataKey, VTCipher/fileKey  14 hex digits
    //   VTCipher/sbox                       512 hex digits, a permutation
    //   VTCipher/c1, VTCipher/c2, VTCipher/c3  0..255
    // An override that does not parse is ignored with a console line.
    static VTCipherConfig fromUserDefaults(const platform::UserDefaults &defaults);

    // The values in use: on first use fromUserDefaults() of the shared user
    // defaults; setCurrent() replaces them for the process.
    static std::shared_ptr<const VTCipherConfig> current();
    static void setCurrent(const VTCipherConfig &config);

    bool isValid() const;  // sbox is a permutation

    friend bool operator==(const VTCipherConfig &, const VTCipherConfig &) = default;
};
