#include "model/screens/model_table.h"

#include <QHeaderView>
#include <QTableWidget>
#include <algorithm>
#include <cmath>

#include "case/numbers.h"

namespace modeltable {

namespace {

constexpr ParameterInfo kParameterInfo[] = {
    {"k", "md", "Permeability"},
    {"skin", "", "Skin factor"},
    {"C", "bbl/psi", "Wellbore storage coefficient"},
    {"omega", "", "Storativity ratio"},
    {"lambda", "", "Interporosity flow coefficient"},
    {"xf", "ft", "Fracture half-length"},
    {"fc", "md-ft", "Fracture conductivity"},
    {"L", "ft", "Distance to the boundary"},
    {"L1", "ft", "Distance to the first fault of the channel"},
    {"L2", "ft", "Distance to the second fault of the channel"},
    {"re", "ft", "Radius of the circle"},
    {"xe", "ft", "Side of the rectangle along the fracture"},
    {"ye", "ft", "Other side of the rectangle"},
    {"xw", "ft", "Well from the rectangle's corner along xe"},
    {"yw", "ft", "Well from the rectangle's corner along ye"},
    {"pi", "psia", "Reservoir pressure before the first rate period; empty: the case's"},
};

}  // namespace

const ParameterInfo& infoOf(std::string_view name) {
    for (const ParameterInfo& p : kParameterInfo) {
        if (p.name == name) {
            return p;
        }
    }
    return kParameterInfo[0];
}

std::vector<std::string> rowNames(const ModelKind& kind) {
    const ParameterNames n = parameterNames(kind);
    std::vector<std::string> out;
    for (std::string_view s : {"k", "skin", "C"}) {
        out.emplace_back(s);
    }
    for (std::string_view s : n.required) {
        if (s != "k") {
            out.emplace_back(s);
        }
    }
    out.emplace_back("pi");
    return out;
}

std::string shortNumber(double v, int digits) {
    if (!std::isfinite(v)) {
        return "-";
    }
    const double a = std::abs(v);
    if (a == 0) {
        return "0";
    }
    if (a >= 1e6 || a < 1e-3) {
        return formatPicture(
            v, "0." + std::string(static_cast<std::size_t>(digits - 1), '#') + "E-00");
    }
    const int decimals = std::clamp(digits - 1 - static_cast<int>(std::floor(std::log10(a))), 0, 9);
    if (decimals == 0) {
        return formatPicture(v, "0");
    }
    std::string s = formatPicture(v, "0." + std::string(static_cast<std::size_t>(decimals), '#'));
    if (!s.empty() && s.back() == '.') {
        s.pop_back();
    }
    return s;
}

std::string intervalText(double low, double high) {
    int digits = 4;
    while (digits < 7 && shortNumber(low, digits) == shortNumber(high, digits)) {
        ++digits;
    }
    return shortNumber(low, digits) + " to " + shortNumber(high, digits);
}

std::string unitSuffix(const char* unit) {
    return *unit == '\0' ? std::string() : std::string(" ") + unit;
}

QTableWidget* makeParameterTable(QWidget* parent) {
    auto* table = new QTableWidget(0, 5, parent);
    table->setHorizontalHeaderLabels({QStringLiteral("Name"), QStringLiteral("Value"),
                                      QStringLiteral("Unit"), QStringLiteral("Free"),
                                      QStringLiteral("95 % Interval")});
    table->verticalHeader()->hide();
    table->horizontalHeader()->setStretchLastSection(true);
    table->setColumnWidth(0, 58);
    table->setColumnWidth(1, 80);
    table->setColumnWidth(2, 52);
    table->setColumnWidth(3, 36);
    table->setWordWrap(false);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    return table;
}

void fillParameterTable(QTableWidget* table, const std::vector<std::string>& names,
                        const ModelParameters& values, const std::set<std::string>& free,
                        const std::map<std::string, std::pair<double, double>>& intervals) {
    table->setRowCount(static_cast<int>(names.size()));
    for (std::size_t i = 0; i < names.size(); ++i) {
        const int row = static_cast<int>(i);
        const std::string& name = names[i];
        const ParameterInfo& info = infoOf(name);
        auto* nameItem = new QTableWidgetItem(QString::fromStdString(name));
        nameItem->setFlags(Qt::ItemIsEnabled);
        nameItem->setToolTip(QString::fromLatin1(info.tip));
        nameItem->setData(Qt::UserRole, QString::fromStdString(name));
        table->setItem(row, 0, nameItem);
        QString value;
        if (name != "pi" || values.pi) {
            value = QString::fromStdString(shortNumber(parameterValue(values, name)));
        }
        auto* valueItem = new QTableWidgetItem(value);
        valueItem->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
        table->setItem(row, 1, valueItem);
        auto* unitItem = new QTableWidgetItem(QString::fromLatin1(info.unit));
        unitItem->setFlags(Qt::ItemIsEnabled);
        table->setItem(row, 2, unitItem);
        auto* freeItem = new QTableWidgetItem;
        freeItem->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        freeItem->setCheckState(free.count(name) != 0 ? Qt::Checked : Qt::Unchecked);
        table->setItem(row, 3, freeItem);
        QString interval;
        if (auto it = intervals.find(name); it != intervals.end()) {
            interval = QString::fromStdString(intervalText(it->second.first, it->second.second));
        }
        auto* intervalItem = new QTableWidgetItem(interval);
        intervalItem->setFlags(Qt::ItemIsEnabled);
        table->setItem(row, 4, intervalItem);
    }
}

void readParameterCell(const QTableWidget* table, int row, int column, ModelParameters& values,
                       std::set<std::string>& free) {
    const QTableWidgetItem* nameItem = table->item(row, 0);
    const QTableWidgetItem* item = table->item(row, column);
    if (nameItem == nullptr || item == nullptr) {
        return;
    }
    const std::string name = nameItem->data(Qt::UserRole).toString().toStdString();
    if (column == 1) {
        const QString text = item->text().trimmed();
        if (name == "pi" && text.isEmpty()) {
            values.pi.reset();
        } else {
            setParameter(values, name, numericValue(text.toStdString()));
        }
    } else if (column == 3) {
        if (item->checkState() == Qt::Checked) {
            free.insert(name);
        } else {
            free.erase(name);
        }
    }
}

std::vector<std::string> fitResultLines(const FitResult& f, const std::vector<std::string>& names) {
    std::vector<std::string> out;
    for (const std::string& name : names) {
        for (const FittedParameter& p : f.parameters) {
            if (p.name != name) {
                continue;
            }
            const char* unit = infoOf(name).unit;
            std::string line = name + " =" + shortNumber(p.value) + unitSuffix(unit);
            if (p.free && p.low && p.high) {
                line += "  (95 %: " + intervalText(*p.low, *p.high) + ")";
            } else if (!p.free) {
                line += "  (fixed)";
            }
            out.push_back(line);
        }
    }
    // The most correlated pair, when the two are not separately determined.
    double worst = 0;
    std::pair<std::size_t, std::size_t> pair{0, 0};
    for (std::size_t a = 0; a < f.correlation.size(); ++a) {
        for (std::size_t b = a + 1; b < f.correlation[a].size(); ++b) {
            const double c = std::abs(f.correlation[a][b]);
            if (std::isfinite(c) && c > worst) {
                worst = c;
                pair = {a, b};
            }
        }
    }
    if (worst > 0.95 && pair.second < f.freeNames.size()) {
        out.push_back("Correlation of " + f.freeNames[pair.first] + " and " +
                      f.freeNames[pair.second] + " =" + formatPicture(worst, "0.000") +
                      ": the two are not separately determined.");
    }
    out.push_back("RMS residual =" + shortNumber(f.rms) + " " + f.rmsUnit + " over " +
                  std::to_string(f.points) + " points");
    std::string stop = "Iterations = " + std::to_string(f.iterations) + ", " + fitStopName(f.stop);
    if (f.stop == FitStop::AtBound && !f.boundParameter.empty()) {
        stop += ": " + f.boundParameter;
    }
    if (!f.converged) {
        stop += " (not converged)";
    }
    out.push_back(stop);
    if (f.starts > 1) {
        out.push_back("Best of " + std::to_string(f.starts) + " starts");
    }
    if (!f.note.empty()) {
        out.push_back(f.note);
    }
    return out;
}

KindCombos makeKindCombos(QWidget* parent) {
    auto make = [parent](const char* name) {
        auto* box = new QComboBox(parent);
        box->setObjectName(QString::fromLatin1(name));
        return box;
    };
    KindCombos c{make("wellKind"), make("reservoirKind"), make("boundaryKind")};
    fillCombo(c.well, kWellChoices);
    fillCombo(c.reservoir, kReservoirChoices);
    fillCombo(c.boundary, kBoundaryChoices);
    return c;
}

}  // namespace modeltable
