// pd_assetgen: writes every file the game reads (textures, sprite sheets, fonts, sounds,
// music, particle tables, languages, levels and their thumbnails) from the text sources in
// assets/.
//
//   pd_assetgen --sources <assets folder> --out <data folder> [--contact <folder>] [--only <text>]

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "assets/generator/ContactSheet.h"
#include "assets/generator/FileOut.h"
#include "assets/generator/FontBuilder.h"
#include "assets/generator/LevelFile.h"
#include "assets/generator/LevelThumbnails.h"
#include "assets/generator/Sheet.h"
#include "assets/generator/SheetRenderer.h"
#include "assets/generator/Song.h"
#include "assets/generator/SoundSynth.h"

namespace fs = std::filesystem;
using namespace Assets;

namespace {

// Turns the text sources into a queue of named tasks, then lets a pool of threads run them, each
// task writing its own results under the output folder. The queue is built in full on the main
// thread, where sheet, font and sound descriptions are also read, so a source that cannot be read
// there stops the run before any task starts. Contact sheets come last, after the pool has
// finished. The exit code is 0 on success, 1 when work failed and 2 for a bad command line.
struct Task {
  std::string name;
  std::function<void()> run;
};

// Looks only in the folder itself, not below it, and expects ext with its dot. A missing folder
// gives an empty list, so that kind of source is optional. Sorting is needed because directory
// iteration has no fixed order.
std::vector<std::string> FilesIn(const fs::path& dir, const std::string& ext) {
  std::vector<std::string> files;
  if (!fs::is_directory(dir)) return files;
  for (const auto& e : fs::directory_iterator(dir)) {
    if (e.is_regular_file() && e.path().extension() == ext) files.push_back(e.path().string());
  }
  std::sort(files.begin(), files.end());
  return files;
}

// Returns false if a task threw a standard exception, but still runs the others, so one run
// reports every such failure. The vector must not change until it returns, as the workers index it
// without a lock.
bool RunAll(std::vector<Task>& tasks) {
  std::atomic<size_t> next{0};
  std::atomic<bool> failed{false};
  std::mutex printLock;
  // hardware_concurrency may return 0 when the count is unknown, hence the lower bound of 1; 32
  // threads would be cut to 16.
  unsigned workers = std::max(1u, std::min<unsigned>(std::thread::hardware_concurrency(), 16));
  std::vector<std::thread> threads;
  for (unsigned i = 0; i < workers; ++i) {
    threads.emplace_back([&] {
      // The atomic increment hands each index to one worker. With 3 tasks and 2 workers, indices 0
      // to 2 are run, and drawing 3 and 4 ends the two loops.
      for (size_t k = next++; k < tasks.size(); k = next++) {
        // An exception that leaves a thread's function ends the whole process, so it is caught
        // here and the worker goes on to the next task.
        try {
          tasks[k].run();
        } catch (const std::exception& e) {
          std::lock_guard<std::mutex> lock(printLock);
          std::fprintf(stderr, "pd_assetgen: %s: %s\n", tasks[k].name.c_str(), e.what());
          failed = true;
        }
      }
    });
  }
  // The threads use this function's locals by reference, so they must all be joined before it
  // returns and before the result is read.
  for (auto& t : threads) t.join();
  return !failed;
}

}  // namespace

int main(int argc, char** argv) {
  std::string sources, out, contact, only;
  // Options come in pairs of name and value; the bound on i + 1 keeps argv[i + 1] within the
  // arguments.
  for (int i = 1; i + 1 < argc; i += 2) {
    if (!std::strcmp(argv[i], "--sources")) {
      sources = argv[i + 1];
    } else if (!std::strcmp(argv[i], "--out")) {
      out = argv[i + 1];
    } else if (!std::strcmp(argv[i], "--contact")) {
      contact = argv[i + 1];
    } else if (!std::strcmp(argv[i], "--only")) {
      only = argv[i + 1];
    } else {
      std::fprintf(stderr, "pd_assetgen: unknown option %s\n", argv[i]);
      return 2;
    }
  }
  if (sources.empty() || out.empty()) {
    std::fprintf(stderr,
                 "usage: pd_assetgen --sources <assets folder> --out <data folder> [--contact <folder>] "
                 "[--only <text>]\n");
    return 2;
  }
  auto start = std::chrono::steady_clock::now();
  const fs::path src(sources), data(out);
  // A case-sensitive substring test: "star" selects every name that contains it. Songs are matched
  // without their extension, copied files with it.
  auto wanted = [&](const std::string& name) { return only.empty() || name.find(only) != std::string::npos; };

  // The songs take longest, so they are queued first and start at once.
  std::vector<Task> tasks;
  try {
    for (const auto& file : FilesIn(src / "music", ".song")) {
      std::string stem = fs::path(file).stem().string();
      if (!wanted(stem)) continue;
      // Tasks run after this loop has ended, so they capture copies rather than references to its
      // variables.
      tasks.push_back(
          {file, [file, data, stem] { WriteFile((data / (stem + ".ogg")).string(), RenderSong(file)); }});
    }
    std::vector<SheetSpec> allSheets;
    for (const auto& file : FilesIn(src / "sheets", ".sheet")) {
      for (auto& sheet : ReadSheets(file)) {
        // Kept before the filter, since the thumbnails are given every sheet even when --only
        // leaves most of them out.
        allSheets.push_back(sheet);
        if (!wanted(sheet.name)) continue;
        // PackSheet works on the task's own copy, hence mutable; the rendering and the sprite text
        // then use that same packed copy, while the one in allSheets stays as read.
        tasks.push_back(
            {sheet.name, [sheet, data]() mutable {
               PackSheet(sheet);
               auto canvas = RenderSheet(sheet);
               WriteFile((data / "textures" / (sheet.name + ".tga")).string(), canvas->EncodeTga());
               if (!sheet.whole)
                 WriteFile((data / "sprites" / (sheet.name + ".sdt")).string(), SpriteDefinitionText(sheet));
             }});
      }
    }
    for (const auto& file : FilesIn(src / "fonts", ".font")) {
      for (auto& font : ReadFonts(file)) {
        if (!wanted(font.name)) continue;
        tasks.push_back({font.name, [font, data] { BuildFont(font, data.string()); }});
      }
    }
    for (const auto& file : FilesIn(src / "audio", ".sounds")) {
      for (auto& sound : ReadSounds(file)) {
        if (!wanted(sound.name)) continue;
        tasks.push_back({sound.name, [sound, data] {
                           WriteFile((data / "audio" / (sound.name + ".wav")).string(),
                                     EncodeWav(RenderSound(sound)));
                         }});
      }
    }
    for (const auto& [folder, ext] : {std::pair{"particles", ".prt"}, std::pair{"languages", ".lang"}}) {
      for (const auto& file : FilesIn(src / folder, ext)) {
        std::string name = fs::path(file).filename().string();
        if (!wanted(name)) continue;
        // Capturing folder copies just a pointer, which stays valid because it points to a string
        // literal.
        tasks.push_back({file, [file, data, folder, name] {
                           WriteFile((data / folder / name).string(), ReadTextFile(file));
                         }});
      }
    }
    // The default settings file is copied as it is.
    if (fs::exists(src / "config" / "settings.cfg") && wanted("settings.cfg")) {
      tasks.push_back({"settings.cfg", [src, data] {
                         WriteFile((data / "settings.cfg").string(),
                                   ReadTextFile((src / "config" / "settings.cfg").string()));
                       }});
    }
    // Level sources are copied as they are, once checked for line ends the game reads alike
    // everywhere; the thumbnails are drawn from them with the art of the sheets.
    for (const auto& file : FilesIn(src / "levels", ".lvl")) {
      std::string name = fs::path(file).filename().string();
      if (!wanted(name)) continue;
      tasks.push_back({file, [file, data, name] {
                         std::string text = ReadTextFile(file);
                         // Checked before writing, so a level whose check throws leaves no new
                         // file behind.
                         CheckLevelSource(file, text);
                         WriteFile((data / "levels" / name).string(), text);
                       }});
    }
    if (wanted("PD_Level_Screenshots01")) {
      // The last use of allSheets, so it can be moved. The shared pointer keeps the task copyable,
      // as std::function requires, without copying the list.
      auto sheets = std::make_shared<const std::vector<SheetSpec>>(std::move(allSheets));
      tasks.push_back({"PD_Level_Screenshots01", [sheets, src, data] {
                         auto canvas = LevelThumbnails::Render((src / "levels").string(), *sheets);
                         WriteFile((data / "textures" / "PD_Level_Screenshots01.tga").string(),
                                   canvas->EncodeTga());
                       }});
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "pd_assetgen: %s\n", e.what());
    return 1;
  }

  if (!RunAll(tasks)) return 1;
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // Counts tasks, not files: a sheet that writes both a texture and a sprite definition counts
  // once.
  std::printf("pd_assetgen: %zu outputs made in %.1f s into %s\n", tasks.size(), seconds, out.c_str());

  if (!contact.empty()) {
    try {
      WriteContactSheets(src.string(), data.string(), contact);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "pd_assetgen: contact sheets: %s\n", e.what());
      return 1;
    }
    std::printf("pd_assetgen: contact sheets in %s\n", contact.c_str());
  }
  return 0;
}
