#pragma once

namespace ordo
{

/**
    Points the toolkit's font search at the folder of the typeface the editor is laid out for
    (DejaVu Sans), before the toolkit starts. Leaves a user's own JUCE_FONT_PATH alone, and
    changes nothing when the folder is not there.
*/
void limitFontSearchToEditorTypeface();

} // namespace ordo
