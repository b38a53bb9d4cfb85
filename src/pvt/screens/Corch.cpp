#include "pvt/screens/Corch.h"

#include <QFocusEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "case/case_record.h"
#include "pvt/screens/mox.h"
#include "ui/screen_widgets.h"
#include "ui/screens.h"

namespace {

const char* const kOilFamilies[] = {
    "Standing : California Crudes",
    "Vazquez/Beggs : Worldwide Crudes",
    "Glaso : North Sea Crudes",
    "Al-Marhoun : Middle East Crudes",
    "Petrosky/Farshad : Gulf of Mexico Crudes",
    "Dokla/Osman : U.A.E. crudes",
    "Farshad : Columbian Crudes",
    "Obomanu/Okpobiri : Nigerian Crudes",
    "Kartoatmodjo/Schmidt : Worldwide Crudes",
};
const char* const kGasTypes[] = {"Wet Gas", "Dry Gas"};
const char* const kFormationRules[] = {"Hall", "Van der Knaap", "Yale et. al.", "Newman"};
const char* const kRockTypes[] = {"Consolidated Sands", "Friable Sands", "Unconsolidated Sands",
                                  "Carbonates"};

// The oil family's code from the first three characters of its entry; -1 for none.
int oilCode(const QString& text) {
    const char* const prefixes[] = {"Sta", "Vaz", "Gla", "Al-", "Pet", "Dok", "Far", "Obo", "Kar"};
    const QString key = text.left(3);
    for (int code = 0; code < 9; ++code) {
        if (key == QLatin1String(prefixes[code])) {
            return code;
        }
    }
    return -1;
}

// A list that shows no current entry while nothing is picked: focus alone must not mark one.
class PickList : public QListWidget {
  public:
    using QListWidget::QListWidget;

  protected:
    void focusInEvent(QFocusEvent* event) override {
        QListWidget::focusInEvent(event);
        if (selectedItems().isEmpty()) {
            selectionModel()->clearCurrentIndex();
        }
    }
};

QListWidget* list(const char* name, const char* const* entries, int count, QWidget* parent) {
    auto* w = new PickList(parent);
    w->setObjectName(QString::fromLatin1(name));
    for (int i = 0; i < count; ++i) {
        w->addItem(QString::fromLatin1(entries[i]));
    }
    w->setCurrentRow(-1);
    w->setSelectionMode(QAbstractItemView::SingleSelection);
    return w;
}

QLabel* label(const char* name, const char* caption, QWidget* parent) {
    auto* l = new QLabel(QString::fromLatin1(caption), parent);
    l->setObjectName(QString::fromLatin1(name));
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

}  // namespace

Corch::Corch(Screens& screens) : screens_(screens), record_(screens.record()) {
    setObjectName(QStringLiteral("Corch"));
    setWindowTitle(QStringLiteral("PVT Correlations Selection"));
    auto* central = new QWidget(this);
    setCentralWidget(central);

    Label1 = label("Label1", "Oil", central);
    Label2 = label("Label2", "Gas", central);
    Label3 = label("Label3", "Formation", central);
    Oilch = list("Oilch", kOilFamilies, 9, central);
    Gasch = list("Gasch", kGasTypes, 2, central);
    Forch = list("Forch", kFormationRules, 4, central);
    Rocks = list("Rocks", kRockTypes, 4, central);
    Rocks->hide();
    keepPlaceWhenHidden({Rocks});
    Oilch->setMinimumWidth(300);
    Oilch->setMinimumHeight(Oilch->sizeHintForRow(0) * 9 + 2 * Oilch->frameWidth() + 4);
    for (QListWidget* small : {Gasch, Forch, Rocks}) {
        small->setFixedHeight(small->sizeHintForRow(0) * small->count() + 2 * small->frameWidth() +
                              4);
    }

    Command1 = new QPushButton(QStringLiteral("OK"), central);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setDefault(true);

    auto* grid = new QGridLayout(central);
    grid->setContentsMargins(12, 12, 12, 12);
    grid->setHorizontalSpacing(16);
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(Oilch, 1, 0, 3, 1);
    grid->addWidget(Label2, 0, 1);
    grid->addWidget(Gasch, 1, 1);
    grid->addWidget(Label3, 2, 1);
    grid->addWidget(Forch, 3, 1, Qt::AlignTop);
    grid->addWidget(Rocks, 4, 1, Qt::AlignTop);
    grid->addWidget(Command1, 4, 0, Qt::AlignLeft | Qt::AlignBottom);
    grid->setRowStretch(3, 1);

    // A pick is a selection change, by mouse or keys, or a click on the entry already selected.
    for (QListWidget* w : {Oilch, Gasch, Forch, Rocks}) {
        connect(w, &QListWidget::itemSelectionChanged, this, [this, w] { onPicked(w); });
        connect(w, &QListWidget::itemClicked, this, [this, w](QListWidgetItem*) { onPicked(w); });
    }
    connect(Command1, &QPushButton::clicked, this, &Corch::onOk);
}

bool Corch::pick(const QString& listName, const QString& entry) {
    auto* w = findChild<QListWidget*>(listName);
    if (w == nullptr) {
        return false;
    }
    const auto found = w->findItems(entry, Qt::MatchExactly);
    if (found.isEmpty()) {
        return false;
    }
    const QSignalBlocker quiet(w);
    w->setCurrentItem(found.front());
    found.front()->setSelected(true);
    onPicked(w);
    return true;
}

QString Corch::formationText() const {
    const auto items = Forch->selectedItems();
    return items.isEmpty() ? QString() : items.front()->text();
}

QString Corch::rockText() const {
    const auto items = Rocks->selectedItems();
    return items.isEmpty() ? QString() : items.front()->text();
}

void Corch::onPicked(QListWidget* w) {
    const auto items = w->selectedItems();
    if (items.isEmpty()) {
        return;
    }
    const QString text = items.front()->text();
    if (w == Oilch) {
        echo(mox::Correlation::Oil, text);
        const int code = oilCode(text);
        if (code >= 0) {
            record_.oilCorrelation = static_cast<std::int16_t>(code);
        }
    } else if (w == Gasch) {
        echo(mox::Correlation::Gas, text);
        if (text.startsWith(QLatin1String("Wet"))) {
            record_.gasCorrelation = 0;
        } else if (text.startsWith(QLatin1String("Dry"))) {
            record_.gasCorrelation = 1;
        }
    } else if (w == Forch) {
        echo(mox::Correlation::Formation, text);
        Rocks->setVisible(text == QLatin1String("Newman") || text == QLatin1String("Yale et. al."));
    }
    // A rock pick has no handler: the calculation reads the selection.
}

void Corch::echo(mox::Correlation list, const QString& text) {
    if (mox* pvt = screens_.find<mox>()) {
        pvt->showPickedCorrelation(list, text);
    }
}

void Corch::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Escape:
            Command1->click();
            break;
        default:
            QMainWindow::keyPressEvent(event);
    }
}

void Corch::onOk() {
    hide();
    if (mox* pvt = screens_.find<mox>()) {
        pvt->returnFromSelection();
    }
}
