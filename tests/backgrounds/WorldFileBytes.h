/*
 * Builds the two per-world files as byte strings, so tests can feed the world chosen contents and
 * compare what it saves without using its own readers or writers. Both builders append plain
 * values through AppendBytes in file order, and the fog colour comes last. The read and write
 * helpers use binary mode, so the bytes pass unchanged.
 */
#pragma once

// Bytes of the two per-world files, built as the game lays them out, and
// the names the game gives them.

#include "backgrounds/BackgroundObject.h"
#include "core/math/Vector4.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

inline std::string CharactersName(int32_t index)
{
    return "UI/characters/world_" + std::to_string(index) + "_available_characters.txt.le";
}

inline std::string BackgroundName(int32_t theme)
{
    return "UI/Background/world_" + std::to_string(theme) + "_background_data.txt.le";
}

// Copies the value's memory as it stands, padding included, so T must be a plain type without
// pointers that matter.
template <typename T>
void AppendBytes(std::string& bytes, const T& value)
{
    bytes.append(reinterpret_cast<const char*>(&value), sizeof(T));
}

// Missing flags are written as 0 and those past the 80th are dropped, so the result is 80 * 4 + 16
// = 336 bytes.
inline std::string CharactersBytes(const std::vector<int32_t>& flags, Vector4 fog)
{
    std::string bytes;
    for (int32_t i = 0; i < 80; ++i)
    {
        AppendBytes(bytes, i < static_cast<int32_t>(flags.size()) ? flags[static_cast<size_t>(i)] : 0);
    }
    AppendBytes(bytes, fog);
    return bytes;
}

// A record in use as a file holds it: its id, picture and depth.
inline BackgroundRecord UsedRecord(int32_t id, int32_t texture, float depth)
{
    BackgroundObject object;
    object.mId = id;
    object.mTextureIndex = texture;
    object.mBasePosition = VectorSet(100.0f, 50.0f, depth, 1.0f);
    object.mPosition = object.mBasePosition;
    return object.Record();
}

// The count is written as given and not checked against the records, which lets a test claim 5000
// and supply two.
inline std::string BackgroundBytes(int32_t count, const std::vector<BackgroundRecord>& records, Vector4 fog)
{
    std::string bytes;
    AppendBytes(bytes, count);
    for (const BackgroundRecord& record : records)
    {
        AppendBytes(bytes, record);
    }
    AppendBytes(bytes, fog);
    return bytes;
}

inline void WriteBytesTo(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A file that can't be opened gives an empty string, the same as an empty file.
inline std::string ReadBytesFrom(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Comparing bytes, not values, makes a NaN equal to itself and tells -0 from 0.
inline bool SameBytes(const Vector4& a, const Vector4& b)
{
    return std::memcmp(&a, &b, sizeof(Vector4)) == 0;
}
