#pragma once

#include "app/FuUIViewViewController.h"

#include <QString>

// The news list of one kind, chosen by `type` ("1" to "8"). For now its least form: the kind's
// title over an empty screen; it sends nothing.
class LocalNewsViewController : public FuUIViewViewController {
public:
    LocalNewsViewController();

    QString type() const { return type_; }
    void setType(const QString &type) { type_ = type; }

    void viewDidLoad() override;

    // The title of a kind; empty for an unknown kind.
    static QString titleForType(const QString &type);

private:
    QString type_;
};
