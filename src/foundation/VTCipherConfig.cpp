/*
 * Builds the cipher parameters in layers: compiled-in values first, then each user default that
 * passes its check, and publishes the result as one immutable object for the whole process.
 * Overrides are judged one by one, so a malformed one costs only itself and the built-in value
 * stays in its place. The first call to current() does the loading and later calls share that
 * object, so defaults edited afterwards have no effect until setCurrent() or a restart. A mutex
 * guards the shared pointer, while the configuration behind it is const and is read without
 * locking.
 */
#include "foundation/VTCipherConfig.h"

#include <QByteArray>
#include <QDebug>
#include <QMutex>
#include <QMutexLocker>

#include "platform/UserDefaults.h"

#include <algorithm>
#include <cctype>
#include <optional>

namespace {

// Chosen once at random; changing any of them makes data enciphered before
// unreadable (the shipped city database among it).
constexpr VTCipherConfig::Key kDataKey = {0x07, 0x51, 0xAA, 0xFE, 0xE1, 0x46, 0x95};
constexpr VTCipherConfig::Key kFileKey = {0xF2, 0x44, 0xC0, 0x9C, 0xF1, 0x8E, 0x4D};
constexpr std::uint8_t kC1 = 0x13;
constexpr std::uint8_t kC2 = 0xE2;
constexpr std::uint8_t kC3 = 0x43;
// An edit must keep this a permutation, because builtin() copies it without a check. A repeated
// value would map two inputs to one output, and the substitution could not be undone.
constexpr std::array<std::uint8_t, 256> kSbox = {
    0xBB, 0x44, 0x06, 0xC3, 0xC5, 0xA0, 0x9D, 0xE9, 0x9F, 0xED, 0x38, 0x76, 0xB6, 0xCB, 0x77, 0x73,
    0x96, 0x02, 0xA7, 0x74, 0x47, 0xFA, 0x04, 0xF3, 0xF6, 0x48, 0x6E, 0xF5, 0xDE, 0x3A, 0x1F, 0xF1,
    0x51, 0x78, 0xDB, 0xB1, 0xCD, 0x87, 0xD0, 0x0D, 0xB0, 0xD7, 0x20, 0xBD, 0x56, 0x79, 0xC6, 0x09,
    0xCC, 0x4E, 0x94, 0xC7, 0xE6, 0xF7, 0xCF, 0xBE, 0xD6, 0x4F, 0xA6, 0x69, 0xC1, 0xA1, 0xE0, 0x1D,
    0xF0, 0xAF, 0xE1, 0xCA, 0xEC, 0x7A, 0xFF, 0xF2, 0x13, 0x67, 0xF8, 0x71, 0xEA, 0x7B, 0xB7, 0xE5,
    0x72, 0xEF, 0x8C, 0xB2, 0x0A, 0x91, 0x53, 0x7E, 0x82, 0x8E, 0xF4, 0x43, 0x1B, 0x52, 0xAE, 0xFC,
    0x60, 0x37, 0xEB, 0xDF, 0x98, 0x11, 0x19, 0x50, 0x2A, 0x15, 0x21, 0x5D, 0x85, 0x95, 0x92, 0x7D,
    0xFB, 0x1E, 0xC9, 0xC0, 0xCE, 0xC8, 0x40, 0x3E, 0x31, 0x0E, 0x97, 0x12, 0x3B, 0xBC, 0x88, 0x59,
    0x7F, 0x8B, 0x6D, 0x54, 0xD5, 0xE3, 0xD4, 0x5E, 0x58, 0x34, 0x62, 0x5A, 0xA5, 0x42, 0x83, 0x90,
    0xAD, 0x24, 0x57, 0x99, 0x30, 0xDD, 0x46, 0x45, 0x89, 0xB9, 0xC2, 0x9A, 0x84, 0x4D, 0xF9, 0x28,
    0x03, 0xE2, 0x23, 0x5C, 0x6A, 0x27, 0xBA, 0xD9, 0x08, 0xA4, 0xA8, 0x66, 0x61, 0x26, 0xD3, 0xDA,
    0x64, 0xAC, 0x75, 0xB3, 0x8D, 0x9E, 0x2E, 0x93, 0x29, 0xFD, 0x0C, 0xD2, 0x07, 0x55, 0x14, 0x4A,
    0x8F, 0x39, 0x6F, 0xB8, 0x41, 0x2C, 0x65, 0xD1, 0x8A, 0x7C, 0xDC, 0xAA, 0x18, 0x9C, 0x1C, 0xA3,
    0x80, 0xA2, 0xE7, 0xC4, 0xFE, 0x5B, 0x68, 0x16, 0x17, 0x49, 0x6C, 0xAB, 0x33, 0xD8, 0xB5, 0x3F,
    0x2B, 0x22, 0x00, 0x2D, 0x10, 0x6B, 0x36, 0x35, 0xB4, 0x63, 0x3C, 0x0F, 0xE8, 0x9B, 0x01, 0x0B,
    0x1A, 0x32, 0xA9, 0x4B, 0x4C, 0xE4, 0x25, 0x86, 0x81, 0x05, 0x5F, 0x3D, 0x2F, 0xBF, 0xEE, 0x70,
};

// With 256 entries and 256 possible byte values, the absence of a repeat already proves that each
// value occurs, so one pass that stops at the first duplicate is enough.
bool isPermutation(const std::array<std::uint8_t, 256> &table)
{
    std::array<bool, 256> seen{};
    for (std::uint8_t v : table) {
        if (seen[v])
            return false;
        seen[v] = true;
    }
    return true;
}

// Hex text of exactly `size` bytes, or nothing.
std::optional<QByteArray> hexBytes(const QVariant &value, int size)
{
    const QByteArray text = value.toString().trimmed().toLatin1();
    // Checked before decoding because QByteArray::fromHex() skips characters that aren't hex
    // digits, so bad text would yield a shorter array instead of an error. A 7-byte key needs
    // exactly 14 digits; spaces around them are trimmed, but one between them is rejected.
    if (text.size() != size * 2)
        return std::nullopt;
    for (char c : text) {
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return std::nullopt;
    }
    return QByteArray::fromHex(text);
}

// Leaves `key` untouched unless the override is present and well formed, so the caller must fill
// it beforehand. The exact length promised by hexBytes() keeps the copy below within the array.
void readKey(const platform::UserDefaults &settings, const char *name, VTCipherConfig::Key &key)
{
    const QString path = QStringLiteral("VTCipher/") + QLatin1String(name);
    if (!settings.contains(path))
        return;
    const auto bytes = hexBytes(settings.value(path), int(key.size()));
    if (!bytes) {
        qInfo().noquote() << "VTCipher: ignoring invalid" << path;
        return;
    }
    std::copy(bytes->cbegin(), bytes->cend(), key.begin());
}

void readConstant(const platform::UserDefaults &settings, const char *name, std::uint8_t &constant)
{
    const QString path = QStringLiteral("VTCipher/") + QLatin1String(name);
    if (!settings.contains(path))
        return;
    bool ok = false;
    // Base 0 lets the prefix choose the notation: "19" and "0x13" both give 19, while a leading
    // zero means octal, so "010" gives 8.
    const int value = settings.value(path).toString().trimmed().toInt(&ok, 0);
    // The range is tested on the int, since narrowing first would turn 256 into 0 and accept it.
    if (!ok || value < 0 || value > 255) {
        qInfo().noquote() << "VTCipher: ignoring invalid" << path;
        return;
    }
    constant = std::uint8_t(value);
}

QMutex gCurrentLock;
std::shared_ptr<const VTCipherConfig> gCurrent;

} // namespace

VTCipherConfig VTCipherConfig::builtin()
{
    VTCipherConfig config;
    config.dataKey = kDataKey;
    config.fileKey = kFileKey;
    config.sbox = kSbox;
    config.c1 = kC1;
    config.c2 = kC2;
    config.c3 = kC3;
    return config;
}

VTCipherConfig VTCipherConfig::fromUserDefaults(const platform::UserDefaults &settings)
{
    VTCipherConfig config = builtin();
    readKey(settings, "dataKey", config.dataKey);
    readKey(settings, "fileKey", config.fileKey);
    readConstant(settings, "c1", config.c1);
    readConstant(settings, "c2", config.c2);
    readConstant(settings, "c3", config.c3);
    const QString sboxPath = QStringLiteral("VTCipher/sbox");
    if (settings.contains(sboxPath)) {
        const auto bytes = hexBytes(settings.value(sboxPath), 256);
        // Filled apart from config.sbox, so that a table of the right length but with a repeated
        // value never replaces the built-in one.
        std::array<std::uint8_t, 256> table{};
        if (bytes)
            std::copy(bytes->cbegin(), bytes->cend(), table.begin());
        if (bytes && isPermutation(table))
            config.sbox = table;
        else
            qInfo().noquote() << "VTCipher: ignoring invalid" << sboxPath;
    }
    return config;
}

std::shared_ptr<const VTCipherConfig> VTCipherConfig::current()
{
    // Held while the defaults are read, so concurrent first callers get the same object. QMutex is
    // not recursive: nothing reached from fromUserDefaults() may call current() or setCurrent().
    QMutexLocker locker(&gCurrentLock);
    if (!gCurrent)
        gCurrent = std::make_shared<const VTCipherConfig>(fromUserDefaults(platform::UserDefaults::standardUserDefaults()));
    return gCurrent;
}

void VTCipherConfig::setCurrent(const VTCipherConfig &config)
{
    // Copied before locking to keep the locked section short. Callers still holding the earlier
    // pointer keep a complete, unchanged configuration. If this runs before the first current(),
    // the user defaults are not read there at all.
    auto next = std::make_shared<const VTCipherConfig>(config);
    QMutexLocker locker(&gCurrentLock);
    gCurrent = std::move(next);
}

bool VTCipherConfig::isValid() const
{
    // False for a default-constructed config, whose table is all zeros. Keys and round constants
    // aren't examined, as any byte value is accepted for them.
    return isPermutation(sbox);
}
