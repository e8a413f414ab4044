#pragma once

class TextManager;

// One text manager for the test program, made once with the shipped fonts
// and no GL (its button glyphs stay empty): what the floating texts need.
TextManager& LoadedTexts();
