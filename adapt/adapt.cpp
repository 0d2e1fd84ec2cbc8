// A run over texts in memory: the passes of adapt/passes.h over them.
#include "adapt/adapt.h"

std::vector<std::string> Adapt_texts(const std::vector<std::string>& texts, std::vector<Change_count>* changes,
                                     Scene_language language) {
  Adapt_run run;
  std::vector<std::string> version1;
  std::vector<Scene_language> languages;
  for (const std::string& text : texts) {
    languages.push_back(language == LANGUAGE_COUNT ? Scene_language_of(text) : language);
    version1.push_back(First_pass(text, languages.back(), &run, nullptr));
  }
  std::vector<const std::string*> learned;
  std::vector<Pass_file> files;
  for (std::size_t i = 0; i < version1.size(); i++) {
    learned.push_back(&version1[i]);
    files.push_back({&version1[i], languages[i], false, nullptr});
  }
  Choose_new_names(&run, learned);
  std::vector<std::string> copies;
  Second_pass(&run, files, [&copies](std::size_t, const std::string& copy) {
    copies.push_back(copy);
    return true;
  });
  if (changes) *changes = Changes_made(run);
  return copies;
}

std::string Adapt_text(const std::string& text, std::vector<Change_count>* changes, Scene_language language) {
  return Adapt_texts(std::vector<std::string>(1, text), changes, language)[0];
}
