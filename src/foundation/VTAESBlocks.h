#pragma once

#include <cstdint>

struct VTCipherConfig;

// The maker's 64-bit block cipher under a 7-byte key (despite the names, not
// the AES standard). It obfuscates; it does not protect secrets (see
// VTCipherConfig). Blocks are enciphered in place; within one call each block
// after the first runs under a key derived from the caller's key and the
// block before it, so equal blocks encipher differently.
//
// Without a config argument the functions use VTCipherConfig::current().

// `length` rounded up to a multiple of 8; 0 for a length below 1.
int VT_AESPadLength(int length);

// Encipher / decipher `buffer` in place over the padded length of `length`
// (nothing for a length below 1). The buffer must hold the padded length.
void VT_AESEncryptBlocks(const std::uint8_t *key, std::uint8_t *buffer, int length);
void VT_AESDecryptBlocks(const std::uint8_t *key, std::uint8_t *buffer, int length);
void VT_AESEncryptBlocks(const VTCipherConfig &config, const std::uint8_t *key, std::uint8_t *buffer, int length);
void VT_AESDecryptBlocks(const VTCipherConfig &config, const std::uint8_t *key, std::uint8_t *buffer, int length);

// The round function F.
std::uint32_t VT_AESRound(std::uint32_t word, std::uint32_t roundKey);
std::uint32_t VT_AESRound(const VTCipherConfig &config, std::uint32_t word, std::uint32_t roundKey);

// Encipher / decipher in place under the file key; answer the padded length.
int VT_AESEBuffer(std::uint8_t *buffer, int length);
int VT_AESDBuffer(std::uint8_t *buffer, int length);

// Encipher / decipher a file chunk by chunk (1024 bytes, each chunk on its
// own under the file key) into `tagPath`. The target is written fresh: the
// output goes to a temporary file that replaces the target only when all of
// it was written. Answers 0 when done, -1 when a file could not be opened or
// the source could not be read to its end ("read failed!" on standard
// output), 1 when a write fell short ("write failed!").
int VT_AESEFile(const char *srcPath, const char *tagPath);
int VT_AESDFile(const char *srcPath, const char *tagPath);
