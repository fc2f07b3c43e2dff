#pragma once
// The English column of the keyed texts.

#include "localization/Languages.h"

class LanguageEn final : public Languages {
public:
    VELMORA_LANGUAGE_KEYS(VELMORA_OVERRIDE_TEXT)
    bool isEnglish() const override { return true; }
};
