#pragma once
// A main window stand-in for the dialog tests: real registry, settings and match, a recording prompt,
// and a record of every call the dialogs make back into the main window.

#include "data/PlayerRegistry.h"
#include "data/Settings.h"
#include "match/Match.h"
#include "ui/GameHost.h"
#include "ui/Prompt.h"

#include <QApplication>
#include <QStringList>

#include <ostream>
#include <utility>
#include <vector>

// Readable texts in test failures.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

// One QApplication for the whole test program, created on first use.
inline void EnsureApplication() {
    if (QApplication::instance())
        return;
    static int argc = 1;
    static char name[] = "tarvelo_tests";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
}

class RecordingPrompt : public Prompt {
public:
    void info(const QString& text) override { infos.append(text); }
    void error(const QString& text) override { errors.append(text); }

    QStringList infos;
    QStringList errors;
};

class FakeHost : public GameHost {
public:
    tarvelo::PlayerRegistry& registry() override { return registry_; }
    tarvelo::SettingsRecord& settings() override { return settings_; }
    tarvelo::Match& match() override { return *match_; }
    QString languageText(int entry) const override {
        return QString::fromStdString(settings_.LanguageText(entry));
    }
    int languageIndex() const override { return settings_.LanguageIndex(); }
    Prompt& prompt() override { return prompt_; }

    void enableGameCommands() override { ++commandsEnabled; }
    void singlePlayerChosen(int slot, const QString& name) override {
        singleChoices.emplace_back(slot, name);
    }
    void twoPlayersChosen(const QString& first, const QString& second) override {
        twoChoices.emplace_back(first, second);
    }

    void setMatch(tarvelo::Match* match) { match_ = match; }

    RecordingPrompt prompt_;
    int commandsEnabled = 0;
    std::vector<std::pair<int, QString>> singleChoices;
    std::vector<std::pair<QString, QString>> twoChoices;

private:
    tarvelo::PlayerRegistry registry_;
    tarvelo::SettingsRecord settings_;
    tarvelo::Match* match_ = nullptr;
};
