#pragma once

#include <juce_core/juce_core.h>
#include <optional>

namespace ordo::cli
{

/** The words after the command: positional values, "--name value" options and "--name" flags. */
class Arguments
{
public:
    /** Fails (returns nothing) on an option without a value or an unknown option. */
    static std::optional<Arguments> parse (const juce::StringArray& words, const juce::StringArray& knownOptions,
                                           const juce::StringArray& knownFlags = {});

    const juce::StringArray& positional() const { return positionals; }

    /** Whether the option or flag was given. */
    bool has (const juce::String& option) const { return options.containsKey (option); }
    juce::String get (const juce::String& option, const juce::String& fallback = {}) const;

    /** A whole decimal number (optional minus sign), or nothing. */
    static std::optional<int> parseInteger (const juce::String& text);

private:
    juce::StringArray positionals;
    juce::StringPairArray options;
};

/** Prints a failure text on standard error and gives exit status 1. */
int fail (const juce::String& text);

/** Prints what is wrong with the command line on standard error and gives exit status 2. */
int usageError (const juce::String& text);

/** Prints a line on standard output. */
void printLine (const juce::String& text);

} // namespace ordo::cli
