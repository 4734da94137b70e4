/*
 * Feeds the capability check a made-up driver and looks at the bits, log lines and boot message
 * that come out, so no GL context is needed. The object under test is one shared instance, filled
 * by LoadExtensions and destroyed after each test, so that no result carries over into the next.
 */
#include "engine/render/RenderCaps.h"

#include <gtest/gtest.h>

#include "engine/render/GlExtensions.h"
#include "support/LogCapture.h"

using Ostrel::RenderCaps;

namespace {

class RenderCapsTest : public ::testing::Test {
 protected:
  void TearDown() override { RenderCaps::DestroyInstance(); }
  RenderCaps* Load(const char* extensions, bool swap = true) {
    // Kept in the fixture rather than in a local, so the pointer the callback returns stays valid
    // after Load().
    extensions_ = extensions;
    RenderCaps::Driver driver;
    driver.extensions = [this] { return extensions_.c_str(); };
    // A non-null address passes for a found entry point; it must not be called.
    driver.procAddress = [](const char*) { return reinterpret_cast<void*>(0x1234); };
    driver.setSwapInterval = [swap](int) { return swap; };
    driver.maxAnisotropy = [] { return 16.0f; };
    RenderCaps* caps = RenderCaps::GetInstance();
    caps->LoadExtensions(driver);
    return caps;
  }
  std::string extensions_;
};

const char* kAll =
    "GL_ARB_point_parameters GL_EXT_texture_filter_anisotropic GL_ARB_multitexture "
    "GL_ARB_vertex_buffer_object GL_EXT_framebuffer_object GL_ARB_shading_language_100 "
    "GL_ARB_vertex_program GL_ARB_fragment_program";

}  // namespace

TEST_F(RenderCapsTest, ExtensionsAreMatchedAsWholeWords) {
  struct Case {
    const char* list;
    bool found;
  };
  // Longer names that contain the wanted one do not count, and in the fourth list the search has
  // to go on past such a name to find the whole word.
  const Case cases[] = {
      {"GL_ARB_multitexture_extra", false}, {"GL_X GL_ARB_multitexture", true},
      {"GL_ARB_multitexture GL_X", true},   {"GL_ARB_multitexture_extra GL_ARB_multitexture", true},
      {"XGL_ARB_multitexture", false},      {"", false},
  };
  for (const auto& c : cases) {
    RenderCaps::DestroyInstance();
    RenderCaps* caps = Load(c.list);
    EXPECT_EQ(caps->Has(RenderCaps::kMultiTexturing), c.found) << c.list;
  }
}

TEST_F(RenderCapsTest, AllPresentSetsEveryBitAndLoadsEntryPoints) {
  Testing::LogCapture log;
  RenderCaps* caps = Load(kAll);
  EXPECT_FALSE(caps->IsCriticalMissing());
  // 127 is seven bits, fewer than the eight names plus swap control, as the shader extensions
  // count as one group.
  EXPECT_EQ(caps->Bits(), 127);
  EXPECT_FLOAT_EQ(caps->MaxAnisotropy(), 16.0f);
  EXPECT_NE(Ostrel::g_GlEntryPoints.glUseProgramObjectARB, nullptr);
  EXPECT_TRUE(log.Contains("(DEBUG) Vertical sync supported.\r\n"));
  EXPECT_TRUE(log.Contains("(DEBUG) GLSL supported.\r\n"));
}

TEST_F(RenderCapsTest, MissingCriticalExtensionsAreListedInOrder) {
  Testing::LogCapture log;
  RenderCaps* caps =
      Load("GL_ARB_point_parameters GL_EXT_framebuffer_object GL_ARB_vertex_program GL_ARB_fragment_program",
           false);
  // Anisotropic filtering and swap control are absent too, but neither is critical, so neither is
  // listed.
  EXPECT_TRUE(caps->IsCriticalMissing());
  // The shader group stops at its first missing member.
  EXPECT_EQ(caps->GetMissingExtensions(),
            (std::vector<std::string>{"GL_ARB_multitexture", "GL_ARB_vertex_buffer_object",
                                      "GL_ARB_shading_language_100"}));
  EXPECT_TRUE(log.Contains("(ERROR) Critical extension 'GL_ARB_multitexture' not supported!\r\n"));
  EXPECT_FALSE(caps->Has(RenderCaps::kSwapControl));
  EXPECT_EQ(caps->BootMessage(),
            L"Unable to boot. The following critical extensions are not supported by the system:\n"
            L"GL_ARB_multitexture\nGL_ARB_vertex_buffer_object\nGL_ARB_shading_language_100");
}

TEST_F(RenderCapsTest, NamesWithBlanksOrNullCountAsMissing) {
  RenderCaps* caps = Load(kAll);
  EXPECT_FALSE(caps->CheckExtension(nullptr, false));
  // A name with a blank cannot be one whole word of the list, even when its first part is there.
  EXPECT_FALSE(caps->CheckExtension("GL_ARB_multitexture GL_X", false));
}
