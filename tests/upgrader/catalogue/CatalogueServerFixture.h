/*
 * Points the catalogue client at a loopback server for the length of one test. SetUp first makes
 * sure the server runs, then puts its root address into an environment variable through a scoped
 * object that restores the old value on destruction. Tests publish documents with serveCatalogue.
 */
#pragma once

#include "support/Environment.h"
#include "support/LoopbackHttpServer.h"
#include "upgrader/catalogue/FirmwareServer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

namespace ordo::test
{

/** Sets an environment variable for the life of the object and puts the old value back. */
class ScopedEnvironmentVariable
{
public:
    ScopedEnvironmentVariable (const char* nameToUse, const juce::String& value)
        : name (nameToUse)
    {
        if (auto* old = std::getenv (name))
            previous = juce::String::fromUTF8 (old);
        ordo::test::setEnvironment (name, value.toRawUTF8());
    }

    ~ScopedEnvironmentVariable()
    {
        // An empty optional means the variable did not exist before, so it is removed again and
        // not left as an empty string.
        if (previous)
            ordo::test::setEnvironment (name, previous->toRawUTF8());
        else
            ordo::test::unsetEnvironment (name);
    }

private:
    // Only the pointer is kept, so the name must outlive the object.
    const char* name;
    std::optional<juce::String> previous;
};

inline juce::File catalogueFixture (const char* name)
{
    return juce::File (ORDO_TEST_FIXTURES).getChildFile ("catalogue").getChildFile (name);
}

/** A loopback catalogue server that this process's catalogue client is pointed at. */
class CatalogueServerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (server.isRunning()) << server.problem();
        serverRoot = std::make_unique<ScopedEnvironmentVariable> (orlo::firmwareServerVariable, server.rootAddress());
    }

    void serveCatalogue (const char* fixtureName, const char* asName = "firmware.xml")
    {
        juce::MemoryBlock bytes;
        ASSERT_TRUE (catalogueFixture (fixtureName).loadFileAsData (bytes)) << fixtureName;
        server.serve (asName, bytes);
    }

    LoopbackHttpServer server;
    // Declared after the server and so destroyed first: the variable is put back before the server
    // goes away.
    std::unique_ptr<ScopedEnvironmentVariable> serverRoot;
};

} // namespace ordo::test
