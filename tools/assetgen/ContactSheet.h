#pragma once

#include <string>

// One picture of the generated set for a person to look at: every material
// picture, every theme's sky and every hero portrait of the HUD, each with its
// file name under it, grouped in that order. Reads the pictures from the
// Assets folder; false, with a line on stderr, when the folder holds none of
// them or the sheet cannot be written. `cells` is the number of pictures put
// on the sheet.
bool WriteContactSheet(const std::string& assetsFolder, const std::string& sheetFile, int* cells);
