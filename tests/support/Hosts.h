#pragma once
// The main window as the other windows see it: a real registry and settings record, a match of its
// own when a test gives it one, recording message boxes, and a record of every call into it.

#include "data/PlayerRegistry.h"
#include "data/Settings.h"
#include "match/Match.h"
#include "session/GameHost.h"
#include "tests/support/WindowSupport.h"

#include <QString>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace support {

class FakeHost : public TwoPlayerHost, public ChoosePlayerHost, public NewPlayerHost, public AnalysisHost {
public:
    QString LanguageText(int entry) const override {
        return QString::fromStdString(settings.LanguageText(entry));
    }
    int LanguageIndex() const override { return settings.LanguageIndex(); }
    const tarvelo::PlayerRegistry& Players() const override { return registry; }
    Prompt& Messages() override { return prompt; }
    bool CheckPassword(int slot, const std::string& typed) override {
        if (!checkFailure.empty())
            throw std::runtime_error(checkFailure);
        return registry.CheckPassword(slot, typed);
    }
    int AddPlayer(const std::string& name, const std::string& password) override {
        const int slot = registry.AddPlayer(name, password);
        added.push_back(slot);
        return slot;
    }
    void SinglePlayerChosen(int slot, const QString& name) override {
        singleChoices.emplace_back(slot, name);
    }
    int SignedInPlayer() const override { return signedIn; }
    void TwoPlayersChosen(const QString& first, const QString& second) override {
        twoChoices.emplace_back(first, second);
    }
    const tarvelo::Match& MatchInPlay() const override { return *match; }

    tarvelo::PlayerRegistry registry;
    tarvelo::SettingsRecord settings;
    const tarvelo::Match* match = nullptr;
    RecordingPrompt prompt;
    int signedIn = 0;
    std::string checkFailure; // set: CheckPassword throws it, as when no digest can be made
    std::vector<int> added;
    std::vector<std::pair<int, QString>> singleChoices;
    std::vector<std::pair<QString, QString>> twoChoices;
};

} // namespace support
