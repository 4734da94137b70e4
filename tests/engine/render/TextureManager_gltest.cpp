/*
 * Runs the texture manager and its GL device against a real GL context, then reads texels and
 * parameters back from GL to see what an upload left there. Except in the filter test, which hands
 * pixels straight to the device, images are written as TGA files into a scratch directory,
 * requested by name, and reach GL when ProcessUploads runs on the thread that holds the context.
 * Both managers are singletons, so they are destroyed after each test, and the window has to
 * outlive the texture manager because shutdown deletes GL textures.
 */
#include <GL/gl.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/render/GLTextureDevice.h"
#include "engine/render/TextureManager.h"
#include "engine/resources/ResourceManager.h"
#include "support/GlWindow.h"
#include "support/ImageFixtures.h"
#include "support/ScratchDir.h"

using Ostrel::TextureManager;
using Ostrel::TextureParams;
using Ostrel::TextureRecord;
using Testing::kTgaPlain;
using Testing::kTgaRunLength;
using Testing::TgaHeader;

namespace {

class TextureUploadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window_ = std::make_unique<Testing::GlWindow>("textures", 64, 64);
    ASSERT_TRUE(window_->IsOpen()) << window_->Error();
    Ostrel::ResourceManager::GetInstance()->useLooseFiles = true;
  }
  void TearDown() override {
    TextureManager::DestroyInstance();
    Ostrel::ResourceManager::DestroyInstance();
    window_.reset();
    SDL_Quit();
  }

  // Requests and uploads in one step, so a record that comes back already has its GL name. The
  // parameters are a copy, so a filter that RequestTexture writes back is not seen by the caller.
  TextureRecord* Upload(const wchar_t* name, TextureParams params = {}) {
    TextureRecord* record = TextureManager::GetInstance()->RequestTexture(name, params, nullptr);
    TextureManager::GetInstance()->ProcessUploads();
    return record;
  }

  // The level's texels as GL holds them, tightly packed.
  static std::vector<uint8_t> Texels(GLuint name, GLenum format, int level, int* width, int* height) {
    glBindTexture(GL_TEXTURE_2D, name);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_HEIGHT, height);
    // One byte per channel, with 3 channels for any format but GL_RGBA, so pass only GL_RGB or
    // GL_RGBA. A 3 x 2 GL_RGB level needs 3 * 2 * 3 = 18 bytes.
    std::vector<uint8_t> texels(static_cast<size_t>(*width) * *height * (format == GL_RGBA ? 4 : 3));
    // With GL's default pack alignment of 4, each 9-byte row would be padded to 12 and the read
    // would run past an 18-byte vector.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, level, format, GL_UNSIGNED_BYTE, texels.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    return texels;
  }

  static GLint Param(GLuint name, GLenum param) {
    GLint value = 0;
    glBindTexture(GL_TEXTURE_2D, name);
    glGetTexParameteriv(GL_TEXTURE_2D, param, &value);
    glBindTexture(GL_TEXTURE_2D, 0);
    return value;
  }

  Testing::ScratchDir dir_;
  std::unique_ptr<Testing::GlWindow> window_;
};

}  // namespace

TEST_F(TextureUploadTest, UploadsA24BitImageOfOddWidthRowByRow) {
  // 3 x 2 texels stored top row first, B G R; rows of 9 bytes are not 4-byte aligned.
  Testing::ByteBuilder tga = TgaHeader(kTgaPlain, 3, 2, 24, 0x20);
  // The largest products, 60 and 240, still fit a byte, and each texel differs from the others, so
  // a swapped row, column or channel shows up. Texel 1 is stored as B 0, G 10, R 40.
  for (uint8_t v : {1, 2, 3, 4, 5, 6}) tga.U8(0).U8(v * 10).U8(v * 40);
  dir_.Write("data/textures/PD_Odd.tga", tga.Bytes());

  TextureRecord* record = Upload(L"PD_Odd");
  ASSERT_NE(record, nullptr);
  ASSERT_NE(record->glName, 0u);
  EXPECT_TRUE(glIsTexture(record->glName));
  int w = 0, h = 0;
  std::vector<uint8_t> texels = Texels(record->glName, GL_RGB, 0, &w, &h);
  EXPECT_EQ(w, 3);
  EXPECT_EQ(h, 2);
  // GL's first row is the bottom one, so texel 4, the start of the file's second row, leads with R
  // 160, G 40, B 0.
  std::vector<uint8_t> expected;
  for (uint8_t v : {4, 5, 6, 1, 2, 3}) {  // bottom row first, R G B
    expected.push_back(v * 40);
    expected.push_back(v * 10);
    expected.push_back(0);
  }
  EXPECT_EQ(texels, expected);
  EXPECT_EQ(Param(record->glName, GL_TEXTURE_MAG_FILTER), GL_LINEAR);
  EXPECT_EQ(Param(record->glName, GL_TEXTURE_MIN_FILTER), GL_LINEAR);
  EXPECT_EQ(Param(record->glName, GL_TEXTURE_WRAP_S), GL_CLAMP_TO_EDGE);
  EXPECT_EQ(Param(record->glName, GL_TEXTURE_WRAP_T), GL_CLAMP_TO_EDGE);
}

TEST_F(TextureUploadTest, UploadsA32BitRunLengthImageWithMipmaps) {
  // 4 x 4, one run of 16 texels B G R A = 10 20 30 128.
  Testing::ByteBuilder tga = TgaHeader(kTgaRunLength, 4, 4, 32, 0);
  // The top bit of 0x8F marks a run and the low seven bits hold its length less one: 15 + 1 = 16
  // texels.
  tga.U8(0x8F).U8(10).U8(20).U8(30).U8(128);
  dir_.Write("data/textures/PD_Run.tga", tga.Bytes());

  TextureParams params;
  params.mipmaps = true;
  // Filter 0 does not sample the smaller levels, yet they must be built because mipmaps are asked
  // for.
  params.filter = 0;
  TextureRecord* record = Upload(L"PD_Run", params);
  ASSERT_NE(record, nullptr);
  int w = 0, h = 0;
  std::vector<uint8_t> base = Texels(record->glName, GL_RGBA, 0, &w, &h);
  EXPECT_EQ(w, 4);
  EXPECT_EQ(h, 4);
  for (size_t i = 0; i < base.size(); i += 4)
    ASSERT_EQ(std::vector<uint8_t>(base.begin() + i, base.begin() + i + 4),
              (std::vector<uint8_t>{30, 20, 10, 128}));
  // Averaging texels of one colour gives that colour again, so level 1 must repeat the base
  // values.
  std::vector<uint8_t> level1 = Texels(record->glName, GL_RGBA, 1, &w, &h);
  EXPECT_EQ(w, 2);
  EXPECT_EQ(h, 2);
  EXPECT_EQ(std::vector<uint8_t>(level1.begin(), level1.begin() + 4),
            (std::vector<uint8_t>{30, 20, 10, 128}));
  EXPECT_EQ(Param(record->glName, GL_TEXTURE_MIN_FILTER), GL_NEAREST);
}

TEST_F(TextureUploadTest, EachFilterSetsItsGLFilters) {
  struct Case {
    int filter;
    GLint mag, min;
  };
  const Case cases[] = {
      {0, GL_NEAREST, GL_NEAREST},
      {1, GL_LINEAR, GL_LINEAR},
      {2, GL_LINEAR, GL_LINEAR_MIPMAP_NEAREST},
      {3, GL_LINEAR, GL_LINEAR_MIPMAP_LINEAR},
  };
  // The device is called without the manager, so filter 3 arrives as it is instead of being
  // lowered to 2 where anisotropic filtering is absent.
  Ostrel::GLTextureDevice device;
  Ostrel::TextureRecord record;
  for (const Case& c : cases) {
    Ostrel::PendingUpload upload;
    upload.record = &record;
    upload.image.width = upload.image.height = 2;
    upload.image.bitsPerPixel = 24;
    upload.image.pixels = std::make_unique<uint8_t[]>(12);
    // On in all four cases, because a texture whose minifying filter uses mipmaps is incomplete
    // without its smaller levels.
    upload.params.mipmaps = true;
    upload.params.filter = c.filter;
    GLuint name = device.Upload(upload, 1.0f);
    EXPECT_EQ(Param(name, GL_TEXTURE_MAG_FILTER), c.mag) << "filter " << c.filter;
    EXPECT_EQ(Param(name, GL_TEXTURE_MIN_FILTER), c.min) << "filter " << c.filter;
    device.Delete(name);
  }
}

TEST_F(TextureUploadTest, WrapModesAndShutdownReachGL) {
  Testing::ByteBuilder tga = TgaHeader(kTgaPlain, 2, 2, 24, 0).Fill(12, 200);
  dir_.Write("data/textures/PD_Tile.tga", tga.Bytes());
  dir_.Write("data/textures/PD_Late.tga", tga.Bytes());
  // Drains errors left by the setup, since glGetError reports one at a time and an old one would
  // fail the check at the end.
  while (glGetError() != GL_NO_ERROR) {
  }

  TextureParams params;
  TextureRecord* tile = TextureManager::GetInstance()->RequestTexture(L"PD_Tile", params, nullptr);
  TextureManager::SetWrapMode(tile, true, false);  // asked before the upload, as on the worker
  TextureManager::GetInstance()->ProcessUploads();
  EXPECT_EQ(Param(tile->glName, GL_TEXTURE_WRAP_S), GL_REPEAT);
  EXPECT_EQ(Param(tile->glName, GL_TEXTURE_WRAP_T), GL_CLAMP_TO_EDGE);

  TextureManager::SetWrapMode(tile, false, true);
  EXPECT_EQ(Param(tile->glName, GL_TEXTURE_WRAP_S), GL_REPEAT);  // not before the next pass
  TextureManager::GetInstance()->ProcessUploads();
  EXPECT_EQ(Param(tile->glName, GL_TEXTURE_WRAP_S), GL_CLAMP_TO_EDGE);
  EXPECT_EQ(Param(tile->glName, GL_TEXTURE_WRAP_T), GL_REPEAT);

  // Copied out because the record is freed at shutdown. The instance is destroyed here and not
  // left to TearDown so that GL can still be asked about the name.
  GLuint name = tile->glName;
  TextureManager::GetInstance()->RequestTexture(L"PD_Late", params, nullptr);  // queued, never uploaded
  TextureManager::DestroyInstance();
  EXPECT_FALSE(glIsTexture(name));
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}
