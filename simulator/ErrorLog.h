#pragma once

#include <juce_core/juce_core.h>

namespace ordo::simulator
{

/** The error texts the simulated controller reports; only the latest ones are kept, so garbage cannot fill memory. */
class ErrorLog
{
public:
    static constexpr int capacity = 100;

    void add (const juce::String& text)
    {
        texts.add (text);
        if (texts.size() > capacity)
            texts.remove (0);
    }

    const juce::StringArray& getTexts() const { return texts; }

private:
    juce::StringArray texts;
};

} // namespace ordo::simulator
