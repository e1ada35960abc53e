/*
 * Lets tests check the order of screens' lifecycle calls and their trait changes. Several
 * controllers can share one list, so their interleaved calls read in sequence. Trait changes are
 * only counted, and the last previous collection is kept.
 */
#pragma once

#include "kit/ui/app/ViewController.h"

#include <QStringList>

// A screen that writes each lifecycle call it receives into a shared log as "name:call".
class RecordingController final : public kit::ViewController {
public:
    RecordingController(QString name, QStringList *log) : name(std::move(name)), log(log) {}

    int traitChanges = 0;
    kit::TraitCollection lastPrevious;

protected:
    void viewDidLoad() override { note(u"load"); }
    void viewWillAppear(bool) override { note(u"willAppear"); }
    void viewDidAppear(bool) override { note(u"didAppear"); }
    void viewWillDisappear(bool) override { note(u"willDisappear"); }
    void viewDidDisappear(bool) override { note(u"didDisappear"); }
    void traitCollectionDidChange(const kit::TraitCollection &previous) override {
        ++traitChanges;
        lastPrevious = previous;
    }

private:
    // The list is not owned: the caller keeps it alive for as long as the controller can receive
    // calls.
    void note(QStringView call) { log->append(name + u':' + call); }
    QString name;
    QStringList *log;
};
