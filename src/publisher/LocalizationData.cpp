/*
 * Hands the text key and its thirteen language texts to a field visitor, each under its member's
 * own name.
 */
#include "publisher/LocalizationData.h"

#include "platform/core/Fields.h"

namespace PallixSpace {

void LocalizationData::Fields(Engine::FieldVisitor& f) {
    f("code", code);
    f("ar", ar);
    f("de", de);
    f("en", en);
    f("fr", fr);
    f("hi", hi);
    f("it", it);
    f("jp", jp);
    f("ko", ko);
    f("pt", pt);
    f("ru", ru);
    f("sp", sp);
    f("tr", tr);
    f("zh", zh);
}

} // namespace PallixSpace
