/*
 * Splits the words after a command into positionals and options in one pass, and holds the number
 * and printing helpers that the commands share. The two failure helpers return the exit status, so
 * a command can print and return in one statement.
 */
#include "cli/Arguments.h"

#include <iostream>
#include <limits>

namespace ordo::cli
{

std::optional<Arguments> Arguments::parse (const juce::StringArray& words, const juce::StringArray& knownOptions,
                                           const juce::StringArray& knownFlags)
{
    Arguments result;
    for (int i = 0; i < words.size(); ++i)
    {
        const auto& word = words[i];
        if (word.startsWith ("--") && knownFlags.contains (word.substring (2)))
        {
            // The flag is stored with an empty value: has() finds it, and get() gives the empty
            // text rather than its fallback.
            result.options.set (word.substring (2), {});
        }
        else if (word.startsWith ("--"))
        {
            auto name = word.substring (2);
            if (! knownOptions.contains (name) || i + 1 >= words.size())
                return std::nullopt;
            // The next word is taken whatever it looks like, even when it begins with "--".
            result.options.set (name, words[++i]);
        }
        else
        {
            result.positionals.add (word);
        }
    }
    return result;
}

juce::String Arguments::get (const juce::String& option, const juce::String& fallback) const
{
    return options.containsKey (option) ? options[option] : fallback;
}

std::optional<int> Arguments::parseInteger (const juce::String& text)
{
    auto digits = text.startsWithChar ('-') ? text.substring (1) : text;
    // Ten digits at most keep the 64-bit conversion from overflowing; 2147483648 passes here and
    // fails the range check below.
    if (digits.isEmpty() || digits.length() > 10 || ! digits.containsOnly ("0123456789"))
        return std::nullopt;
    const auto value = text.getLargeIntValue();
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        return std::nullopt;
    return (int) value;
}

int fail (const juce::String& text)
{
    std::cerr << text.toStdString() << std::endl;
    return 1;
}

int usageError (const juce::String& text)
{
    fail (text);
    return 2;
}

void printLine (const juce::String& text)
{
    std::cout << text.toStdString() << std::endl;
}

} // namespace ordo::cli
