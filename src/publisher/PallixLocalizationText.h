// PallixLocalizationText: sets the text of the UI text on its object (or the one it names) from
// the localisation table when it starts. A key the table lacks keeps the text as authored.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Fields.h"

#include <string>

namespace Engine {
class Text;
}

namespace PallixSpace {

enum class TextTransformation : int { AsIs = 0, ToLower = 1, ToUpper = 2 };
Engine::EnumNames EnumNamesOf(TextTransformation);

class PallixLocalizationText : public Engine::Component {
public:
    std::string key;
    TextTransformation textTransformation = TextTransformation::AsIs;
    Engine::Ref<Engine::Text> textComponent; // null: the Text on the same object, found when first needed

    void UpdateText();
    void Fields(Engine::FieldVisitor& f) override;

protected:
    void Start() override { UpdateText(); }
};

} // namespace PallixSpace
