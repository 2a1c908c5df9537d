// LocalizationData: one row of the configuration's localisation table: a text key and its
// text in each language of the table (language codes as the publisher writes them).
#pragma once

#include <string>

namespace Engine {
class FieldVisitor;
}

namespace PallixSpace {

struct LocalizationData {
    std::string code; // the text key
    std::string ar, de, en, fr, hi, it, jp, ko, pt, ru, sp, tr, zh;

    void Fields(Engine::FieldVisitor& f);
};

} // namespace PallixSpace
