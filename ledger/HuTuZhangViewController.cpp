#include "ledger/HuTuZhangViewController.h"

void HuTuZhangViewController::viewDidLoad()
{
    FuUIViewViewController::viewDidLoad();
    setTitle(QStringLiteral("糊涂账"));
}
