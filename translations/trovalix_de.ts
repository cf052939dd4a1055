<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>AboutSheet</name>
    <message>
        <location filename="../src/app/pages/AboutSheet.cpp" line="71"/>
        <source>Trovalix %1 is a compact explorer-like tool for quickly analyzing file and folder disk space.</source>
        <translation>Trovalix %1 zeigt schnell, wie Dateien und Ordner den Speicherplatz belegen.</translation>
    </message>
    <message>
        <location filename="../src/app/pages/AboutSheet.cpp" line="75"/>
        <source>To use, simply select a drive or folder under the &quot;My Computer&quot; icon and then view a report, chart or summary. Sort reports by clicking column headings. Save reports, print reports, choose bar or pie charts, and refresh reports with the toolbar buttons.</source>
        <translation>Wählen Sie unter „Arbeitsplatz“ ein Laufwerk oder einen Ordner, dann Bericht, Diagramm oder Übersicht. Ein Klick auf eine Spaltenüberschrift sortiert. Die Werkzeugleiste speichert und druckt, wählt Balken- oder Kreisdiagramm und aktualisiert.</translation>
    </message>
    <message>
        <location filename="../src/app/pages/AboutSheet.cpp" line="83"/>
        <source>For more Trovalix help and information, visit:</source>
        <translation>Mehr Hilfe und Informationen zu Trovalix:</translation>
    </message>
    <message>
        <location filename="../src/app/pages/AboutSheet.cpp" line="85"/>
        <source>For custom software development services, visit:</source>
        <translation>Software nach Maß:</translation>
    </message>
    <message>
        <location filename="../src/app/pages/AboutSheet.cpp" line="90"/>
        <source>Click to visit the web site</source>
        <translation>Klicken, um die Website zu besuchen</translation>
    </message>
    <message>
        <location filename="../src/app/pages/AboutSheet.cpp" line="96"/>
        <source>Trovalix only reads the drives and folders it is shown; it never changes or removes a file. It is provided as is, without warranty of any kind.</source>
        <translation>Trovalix liest die gezeigten Laufwerke und Ordner nur; es ändert oder löscht nie eine Datei. Es wird ohne jede Gewähr bereitgestellt.</translation>
    </message>
    <message>
        <location filename="../src/app/pages/AboutSheet.cpp" line="100"/>
        <source>Copyright © Quenmark. All rights reserved.</source>
        <translation>Copyright © Quenmark. Alle Rechte vorbehalten.</translation>
    </message>
</context>
<context>
    <name>Chart</name>
    <message>
        <location filename="../src/charts/ChartedColumn.cpp" line="27"/>
        <source>Allocated size</source>
        <translation>Belegte Größe</translation>
    </message>
    <message>
        <location filename="../src/charts/ChartedColumn.cpp" line="28"/>
        <source>Allocation efficiency</source>
        <translation>Belegungseffizienz</translation>
    </message>
    <message>
        <location filename="../src/charts/ChartedColumn.cpp" line="29"/>
        <source>Allocation slice</source>
        <translation>Belegungsanteil</translation>
    </message>
    <message>
        <location filename="../src/charts/ChartedColumn.cpp" line="30"/>
        <source>Actual size</source>
        <translation>Tatsächliche Größe</translation>
    </message>
    <message>
        <location filename="../src/charts/ChartedColumn.cpp" line="36"/>
        <source>%1 of %2</source>
        <translation>%1 von %2</translation>
    </message>
</context>
<context>
    <name>Compare</name>
    <message>
        <location filename="../src/compare/ScanComparison.cpp" line="199"/>
        <source>%1 items in %2; allocated size %3 -&gt; %4 (%5); %6 grown, %7 shrunk, %8 new, %9 removed, %10 uncertain</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CompareDialog</name>
    <message>
        <location filename="../src/app/window/CompareDialog.cpp" line="13"/>
        <source>Compare With</source>
        <translation>Vergleichen mit</translation>
    </message>
    <message>
        <location filename="../src/app/window/CompareDialog.cpp" line="15"/>
        <source>The scan %1 holds another folder than %2.
Which of its folders is to be compared with %2?</source>
        <translation>Der Scan %1 enthält einen anderen Ordner als %2.
Welcher seiner Ordner soll mit %2 verglichen werden?</translation>
    </message>
</context>
<context>
    <name>ComparisonModel</name>
    <message>
        <location filename="../src/app/window/ComparisonModel.cpp" line="28"/>
        <source>grown</source>
        <translation>gewachsen</translation>
    </message>
    <message>
        <location filename="../src/app/window/ComparisonModel.cpp" line="29"/>
        <source>shrunk</source>
        <translation>geschrumpft</translation>
    </message>
    <message>
        <location filename="../src/app/window/ComparisonModel.cpp" line="30"/>
        <source>new</source>
        <translation>neu</translation>
    </message>
    <message>
        <location filename="../src/app/window/ComparisonModel.cpp" line="31"/>
        <source>removed</source>
        <translation>entfernt</translation>
    </message>
    <message>
        <location filename="../src/app/window/ComparisonModel.cpp" line="32"/>
        <source>same</source>
        <translation>gleich</translation>
    </message>
    <message>
        <location filename="../src/app/window/ComparisonModel.cpp" line="35"/>
        <source>uncertain</source>
        <translation>unsicher</translation>
    </message>
    <message>
        <location filename="../src/app/window/ComparisonModel.cpp" line="68"/>
        <source>Not all of it could be counted on one of the sides: its change is not to be trusted</source>
        <translation>Auf einer der Seiten konnte nicht alles gezählt werden: der Änderung ist nicht zu trauen</translation>
    </message>
    <message>
        <location filename="../src/app/window/ComparisonModel.cpp" line="70"/>
        <source>Gone since the older scan: its size is the older scan&apos;s</source>
        <translation>Seit dem älteren Scan verschwunden: die Größe ist die des älteren Scans</translation>
    </message>
    <message>
        <location filename="../src/app/window/ComparisonModel.cpp" line="105"/>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <location filename="../src/app/window/ComparisonModel.cpp" line="106"/>
        <source>Status</source>
        <translation>Status</translation>
    </message>
    <message>
        <location filename="../src/app/window/ComparisonModel.cpp" line="107"/>
        <source>Old Allocated Size</source>
        <translation>Alte belegte Größe</translation>
    </message>
    <message>
        <location filename="../src/app/window/ComparisonModel.cpp" line="108"/>
        <source>New Allocated Size</source>
        <translation>Neue belegte Größe</translation>
    </message>
    <message>
        <location filename="../src/app/window/ComparisonModel.cpp" line="109"/>
        <source>Change</source>
        <translation>Änderung</translation>
    </message>
</context>
<context>
    <name>Drive</name>
    <message>
        <location filename="../src/navigation/DriveSummary.cpp" line="45"/>
        <source> (assumed)</source>
        <translation> (angenommen)</translation>
    </message>
    <message>
        <location filename="../src/navigation/DriveList.cpp" line="279"/>
        <source>Removable drive</source>
        <translation>Wechseldatenträger</translation>
    </message>
    <message>
        <location filename="../src/navigation/DriveList.cpp" line="281"/>
        <source>Fixed drive</source>
        <translation>Festplatte</translation>
    </message>
    <message>
        <location filename="../src/navigation/DriveList.cpp" line="283"/>
        <source>Remote drive</source>
        <translation>Netzlaufwerk</translation>
    </message>
    <message>
        <location filename="../src/navigation/DriveList.cpp" line="285"/>
        <source>CDROM drive</source>
        <translation>CD-ROM-Laufwerk</translation>
    </message>
    <message>
        <location filename="../src/navigation/DriveList.cpp" line="287"/>
        <source>RAM Disk</source>
        <translation>RAM-Disk</translation>
    </message>
    <message>
        <location filename="../src/navigation/DriveList.cpp" line="289"/>
        <location filename="../src/navigation/DriveSummary.cpp" line="35"/>
        <source>Unknown</source>
        <translation>Unbekannt</translation>
    </message>
    <message>
        <location filename="../src/navigation/DriveSummary.cpp" line="19"/>
        <source>Unavailable</source>
        <translation>Nicht verfügbar</translation>
    </message>
    <message>
        <location filename="../src/navigation/DriveSummary.cpp" line="23"/>
        <location filename="../src/navigation/DriveSummary.cpp" line="43"/>
        <source>%1 bytes</source>
        <translation>%1 Byte</translation>
    </message>
    <message>
        <location filename="../src/navigation/gui/TreeNodes.cpp" line="64"/>
        <source>My Computer</source>
        <translation>Arbeitsplatz</translation>
    </message>
</context>
<context>
    <name>LargestFilesList</name>
    <message>
        <location filename="../src/app/pages/LargestFilesList.cpp" line="11"/>
        <source>Path</source>
        <translation>Pfad</translation>
    </message>
    <message>
        <location filename="../src/app/pages/LargestFilesList.cpp" line="11"/>
        <source>Actual Size</source>
        <translation>Tatsächliche Größe</translation>
    </message>
    <message>
        <location filename="../src/app/pages/LargestFilesList.cpp" line="11"/>
        <source>Allocated Size</source>
        <translation>Belegte Größe</translation>
    </message>
    <message>
        <location filename="../src/app/pages/LargestFilesList.cpp" line="11"/>
        <source>Modified</source>
        <translation>Geändert</translation>
    </message>
    <message>
        <location filename="../src/app/pages/LargestFilesList.cpp" line="17"/>
        <source>Largest files</source>
        <translation>Größte Dateien</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <location filename="../src/app/window/MainWindowNavigation.cpp" line="371"/>
        <location filename="../src/app/window/MainWindowNavigation.cpp" line="390"/>
        <source>Not enough memory to load the folders.</source>
        <translation>Nicht genug Speicher, um die Ordner zu laden.</translation>
    </message>
    <message>
        <location filename="../src/app/window/MainWindowNavigation.cpp" line="373"/>
        <location filename="../src/app/window/MainWindowNavigation.cpp" line="392"/>
        <source>The folders could not be loaded: %1</source>
        <translation>Die Ordner konnten nicht geladen werden: %1</translation>
    </message>
    <message>
        <location filename="../src/app/window/MainWindowTreeViews.cpp" line="200"/>
        <source>Scan cancelled</source>
        <translation>Suche abgebrochen</translation>
    </message>
    <message>
        <location filename="../src/app/window/MainWindow.cpp" line="101"/>
        <source>Click on an item to analyze it</source>
        <translation>Klicken Sie auf einen Eintrag, um ihn zu untersuchen</translation>
    </message>
    <message>
        <location filename="../src/app/window/MainWindow.cpp" line="183"/>
        <location filename="../src/app/window/MainWindowKeys.cpp" line="80"/>
        <source>Save Report</source>
        <translation>Bericht speichern</translation>
    </message>
    <message>
        <location filename="../src/app/window/MainWindow.cpp" line="184"/>
        <location filename="../src/app/window/MainWindowKeys.cpp" line="81"/>
        <source>Print Report</source>
        <translation>Bericht drucken</translation>
    </message>
    <message>
        <location filename="../src/app/window/MainWindow.cpp" line="185"/>
        <location filename="../src/app/window/MainWindowKeys.cpp" line="82"/>
        <source>Bar Chart</source>
        <translation>Balkendiagramm</translation>
    </message>
    <message>
        <location filename="../src/app/window/MainWindow.cpp" line="186"/>
        <location filename="../src/app/window/MainWindowKeys.cpp" line="83"/>
        <source>Pie Chart</source>
        <translation>Kreisdiagramm</translation>
    </message>
    <message>
        <location filename="../src/app/window/MainWindow.cpp" line="187"/>
        <location filename="../src/app/window/MainWindowKeys.cpp" line="84"/>
        <source>Refresh Display</source>
        <translation>Anzeige aktualisieren</translation>
    </message>
    <message>
        <location filename="../src/app/window/MainWindow.cpp" line="188"/>
        <location filename="../src/app/window/MainWindowImports.cpp" line="21"/>
        <location filename="../src/app/window/MainWindowImports.cpp" line="114"/>
        <source>Open Scan</source>
        <translation>Scan öffnen</translation>
    </message>
    <message>
        <location filename="../src/app/window/MainWindowCompare.cpp" line="131"/>
        <source>Compare With a Saved Scan</source>
        <translation>Mit einem gespeicherten Scan vergleichen</translation>
    </message>
    <message>
        <location filename="../src/app/window/MainWindowCompare.cpp" line="134"/>
        <source>Compare With...</source>
        <translation>Vergleichen mit...</translation>
    </message>
    <message>
        <location filename="../src/app/window/MainWindowCompare.cpp" line="138"/>
        <source>End Comparison</source>
        <translation>Vergleich beenden</translation>
    </message>
    <message>
        <location filename="../src/app/window/MainWindowCompare.cpp" line="142"/>
        <location filename="../src/app/window/MainWindowCompare.cpp" line="229"/>
        <location filename="../src/app/window/MainWindowCompare.cpp" line="236"/>
        <location filename="../src/app/window/MainWindowCompare.cpp" line="279"/>
        <location filename="../src/app/window/MainWindowCompare.cpp" line="315"/>
        <source>Compare With</source>
        <translation>Vergleichen mit</translation>
    </message>
    <message>
        <location filename="../src/app/window/MainWindowCompare.cpp" line="151"/>
        <source>Click a heading to sort; Double-click a folder to compare it</source>
        <translation>Zum Sortieren auf eine Überschrift klicken; Doppelklick auf einen Ordner vergleicht ihn</translation>
    </message>
    <message>
        <location filename="../src/app/window/MainWindowCompare.cpp" line="152"/>
        <source>Comparison</source>
        <translation>Vergleich</translation>
    </message>
    <message>
        <location filename="../src/app/window/MainWindowCompare.cpp" line="230"/>
        <source>Select a drive or a folder to compare it with a saved scan.</source>
        <translation>Wählen Sie ein Laufwerk oder einen Ordner, um es mit einem gespeicherten Scan zu vergleichen.</translation>
    </message>
    <message>
        <location filename="../src/app/window/MainWindowCompare.cpp" line="237"/>
        <location filename="../src/app/window/MainWindowImports.cpp" line="22"/>
        <source>Scan exports (*.json *.json.gz *.gz);;All files (*)</source>
        <translation>Scan-Exporte (*.json *.json.gz *.gz);;Alle Dateien (*)</translation>
    </message>
    <message>
        <location filename="../src/app/window/MainWindowCompare.cpp" line="252"/>
        <location filename="../src/app/window/MainWindowImports.cpp" line="45"/>
        <source>Reading %1</source>
        <translation>Lese %1</translation>
    </message>
    <message>
        <location filename="../src/app/window/MainWindowCompare.cpp" line="280"/>
        <source>Cannot read the scan %1:
%2</source>
        <translation>Der Scan %1 kann nicht gelesen werden:
%2</translation>
    </message>
    <message>
        <location filename="../src/app/window/MainWindowCompare.cpp" line="316"/>
        <source>The scan %1 holds no folder %2.</source>
        <translation>Der Scan %1 enthält keinen Ordner %2.</translation>
    </message>
    <message>
        <location filename="../src/app/window/MainWindowCompare.cpp" line="359"/>
        <source>Comparing %1 with %2...</source>
        <translation>%1 wird mit %2 verglichen...</translation>
    </message>
    <message>
        <location filename="../src/app/window/MainWindowCompare.cpp" line="377"/>
        <location filename="../src/app/window/MainWindowCompare.cpp" line="388"/>
        <source>Cannot compare %1: %2</source>
        <translation>%1 kann nicht verglichen werden: %2</translation>
    </message>
    <message>
        <location filename="../src/app/window/MainWindowCompare.cpp" line="394"/>
        <source>unknown (sizes not rounded up)</source>
        <translation>unbekannt (Größen nicht aufgerundet)</translation>
    </message>
    <message>
        <location filename="../src/app/window/MainWindowCompare.cpp" line="394"/>
        <source>%1 bytes</source>
        <translation>%1 Byte</translation>
    </message>
    <message>
        <location filename="../src/app/window/MainWindowCompare.cpp" line="397"/>
        <source>The two scans count in clusters of different sizes: %1 in %2, %3 in %4; each side&apos;s sizes follow its own.</source>
        <translation>Die beiden Scans zählen in Clustern verschiedener Größe: %1 in %2, %3 in %4; die Größen jeder Seite folgen ihren eigenen.</translation>
    </message>
    <message>
        <location filename="../src/app/window/MainWindowCompare.cpp" line="424"/>
        <source>the opened scan holds no such folder</source>
        <translation>der geöffnete Scan enthält keinen solchen Ordner</translation>
    </message>
    <message>
        <location filename="../src/app/window/MainWindowCompare.cpp" line="441"/>
        <source>Comparing %1</source>
        <translation>%1 wird verglichen</translation>
    </message>
    <message>
        <location filename="../src/app/window/MainWindowCompare.cpp" line="510"/>
        <source>Comparison cancelled</source>
        <translation>Vergleich abgebrochen</translation>
    </message>
    <message>
        <location filename="../src/app/window/MainWindowCompare.cpp" line="574"/>
        <source>Change of allocated size in %1</source>
        <translation>Änderung der belegten Größe in %1</translation>
    </message>
    <message>
        <location filename="../src/app/window/MainWindowImports.cpp" line="115"/>
        <source>Cannot open the scan %1:
%2</source>
        <translation>Der Scan %1 kann nicht geöffnet werden:
%2</translation>
    </message>
    <message>
        <location filename="../src/app/window/MainWindow.cpp" line="203"/>
        <location filename="../src/app/window/MainWindowKeys.cpp" line="87"/>
        <source>Report</source>
        <translation>Bericht</translation>
    </message>
    <message>
        <location filename="../src/app/window/MainWindow.cpp" line="214"/>
        <location filename="../src/app/window/MainWindowKeys.cpp" line="88"/>
        <source>Chart</source>
        <translation>Diagramm</translation>
    </message>
    <message>
        <location filename="../src/app/window/MainWindow.cpp" line="217"/>
        <source>Summary</source>
        <translation>Übersicht</translation>
    </message>
    <message>
        <location filename="../src/app/window/MainWindow.cpp" line="224"/>
        <source>Options</source>
        <translation>Optionen</translation>
    </message>
    <message>
        <location filename="../src/app/window/MainWindow.cpp" line="227"/>
        <source>About</source>
        <translation>Info</translation>
    </message>
    <message>
        <location filename="../src/app/window/MainWindowKeys.cpp" line="85"/>
        <source>Drives and folders</source>
        <translation>Laufwerke und Ordner</translation>
    </message>
    <message>
        <location filename="../src/app/window/MainWindowKeys.cpp" line="86"/>
        <source>Pages</source>
        <translation>Seiten</translation>
    </message>
    <message>
        <location filename="../src/app/window/MainWindowKeys.cpp" line="89"/>
        <source>Sort order</source>
        <translation>Sortierung</translation>
    </message>
    <message>
        <location filename="../src/app/window/MainWindowKeys.cpp" line="90"/>
        <source>Status</source>
        <translation>Status</translation>
    </message>
    <message>
        <location filename="../src/app/window/MainWindowKeys.cpp" line="145"/>
        <source>Open</source>
        <translation>Öffnen</translation>
    </message>
    <message>
        <location filename="../src/app/window/MainWindowKeys.cpp" line="147"/>
        <source>Open Containing Folder</source>
        <translation>Enthaltenden Ordner öffnen</translation>
    </message>
    <message>
        <location filename="../src/app/window/MainWindowKeys.cpp" line="69"/>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <location filename="../src/app/window/MainWindowKeys.cpp" line="154"/>
        <source>Copy Path</source>
        <translation>Pfad kopieren</translation>
    </message>
    <message>
        <location filename="../src/app/window/MainWindowNavigation.cpp" line="165"/>
        <source>Sorting...</source>
        <translation>Sortiere...</translation>
    </message>
    <message>
        <location filename="../src/app/window/MainWindowIndex.cpp" line="29"/>
        <source>Refreshing report...</source>
        <translation>Aktualisiere Bericht...</translation>
    </message>
    <message>
        <location filename="../src/app/window/MainWindowSaveScan.cpp" line="42"/>
        <source>Select a drive or a folder to save its scan.</source>
        <translation>Wählen Sie ein Laufwerk oder einen Ordner, um seinen Scan zu speichern.</translation>
    </message>
    <message>
        <location filename="../src/app/window/MainWindowSaveScan.cpp" line="44"/>
        <source>This folder comes from an opened scan: its file holds it already.</source>
        <translation>Dieser Ordner stammt aus einem geöffneten Scan: Dessen Datei enthält ihn bereits.</translation>
    </message>
    <message>
        <location filename="../src/app/window/MainWindowSaveScan.cpp" line="46"/>
        <location filename="../src/app/window/MainWindowSaveScan.cpp" line="52"/>
        <location filename="../src/app/window/MainWindowSaveScan.cpp" line="98"/>
        <source>Save Scan</source>
        <translation>Scan speichern</translation>
    </message>
    <message>
        <location filename="../src/app/window/MainWindowSaveScan.cpp" line="53"/>
        <source>Scan exports (*.json.gz *.json);;All files (*)</source>
        <translation>Scan-Exporte (*.json.gz *.json);;Alle Dateien (*)</translation>
    </message>
    <message>
        <location filename="../src/app/window/MainWindowSaveScan.cpp" line="75"/>
        <source>Saving the scan of %1</source>
        <translation>Speichere den Scan von %1</translation>
    </message>
    <message>
        <location filename="../src/app/window/MainWindowHistory.cpp" line="29"/>
        <source>Compare with the last scan</source>
        <translation>Mit dem letzten Scan vergleichen</translation>
    </message>
    <message>
        <location filename="../src/app/window/MainWindowHistory.cpp" line="57"/>
        <source>The scan of %1 is too large to keep to compare with.</source>
        <translation>Der Scan von %1 ist zu groß, um ihn zum Vergleichen aufzubewahren.</translation>
    </message>
    <message>
        <location filename="../src/app/window/MainWindowCompare.cpp" line="277"/>
        <location filename="../src/app/window/MainWindowCompare.cpp" line="300"/>
        <location filename="../src/app/window/MainWindowCompare.cpp" line="375"/>
        <location filename="../src/app/window/MainWindowCompare.cpp" line="388"/>
        <location filename="../src/app/window/MainWindowHistory.cpp" line="72"/>
        <location filename="../src/app/window/MainWindowSaveScan.cpp" line="91"/>
        <source>out of memory</source>
        <translation>nicht genug Speicher</translation>
    </message>
    <message>
        <location filename="../src/app/window/MainWindowHistory.cpp" line="76"/>
        <source>The scan of %1 could not be kept to compare with: %2</source>
        <translation>Der Scan von %1 konnte nicht zum Vergleichen aufbewahrt werden: %2</translation>
    </message>
    <message>
        <location filename="../src/app/window/MainWindowSaveScan.cpp" line="95"/>
        <source>The scan of %1 was saved to %2</source>
        <translation>Der Scan von %1 wurde in %2 gespeichert</translation>
    </message>
    <message>
        <location filename="../src/app/window/MainWindowSaveScan.cpp" line="99"/>
        <source>Cannot save the scan to %1:
%2</source>
        <translation>Der Scan kann nicht in %1 gespeichert werden:
%2</translation>
    </message>
    <message>
        <location filename="../src/app/window/MainWindowTrash.cpp" line="156"/>
        <source>Nothing was deleted:</source>
        <translation>Nichts wurde gelöscht:</translation>
    </message>
    <message>
        <location filename="../src/app/window/MainWindowTrash.cpp" line="156"/>
        <source>Nothing was moved to the trash:</source>
        <translation>Nichts wurde in den Papierkorb verschoben:</translation>
    </message>
    <message>
        <location filename="../src/app/window/MainWindowTrash.cpp" line="201"/>
        <source>The entries could not be handled: %1</source>
        <translation>Die Einträge konnten nicht bearbeitet werden: %1</translation>
    </message>
    <message>
        <location filename="../src/app/window/MainWindowTrash.cpp" line="212"/>
        <source>These entries were not deleted, or only in part:</source>
        <translation>Diese Einträge wurden nicht oder nur teilweise gelöscht:</translation>
    </message>
    <message>
        <location filename="../src/app/window/MainWindowTrash.cpp" line="213"/>
        <source>These entries were not moved to the trash:</source>
        <translation>Diese Einträge wurden nicht in den Papierkorb verschoben:</translation>
    </message>
    <message>
        <location filename="../src/app/window/MainWindowTrash.cpp" line="233"/>
        <source>The entries could not be put back: %1</source>
        <translation>Die Einträge konnten nicht zurückgelegt werden: %1</translation>
    </message>
    <message>
        <location filename="../src/app/window/MainWindowTrash.cpp" line="239"/>
        <source>These entries were not put back:</source>
        <translation>Diese Einträge wurden nicht zurückgelegt:</translation>
    </message>
    <message>
        <location filename="../src/app/window/MainWindowTrash.cpp" line="320"/>
        <source>Move to Trash</source>
        <translation>In den Papierkorb verschieben</translation>
    </message>
    <message>
        <location filename="../src/app/window/MainWindowTrash.cpp" line="324"/>
        <source>Undo Move to Trash</source>
        <translation>Verschieben in den Papierkorb rückgängig machen</translation>
    </message>
    <message>
        <location filename="../src/app/window/MainWindowTreeViews.cpp" line="68"/>
        <source>Treemap</source>
        <translation>Treemap</translation>
    </message>
    <message>
        <location filename="../src/app/window/MainWindowTreeViews.cpp" line="112"/>
        <source>Select a drive or a folder to see all it holds at once.</source>
        <translation>Wählen Sie ein Laufwerk oder einen Ordner, um alles darin auf einmal zu sehen.</translation>
    </message>
    <message>
        <location filename="../src/app/window/MainWindowTreeViews.cpp" line="131"/>
        <source>Scanning...</source>
        <translation>Durchsuche...</translation>
    </message>
    <message>
        <location filename="../src/app/window/MainWindowTreeViews.cpp" line="142"/>
        <source>Entries were moved: press Refresh (F5) to draw the map again.</source>
        <translation>Einträge wurden verschoben: Aktualisieren (F5) zeichnet die Karte neu.</translation>
    </message>
    <message>
        <location filename="../src/app/window/MainWindowTreeViews.cpp" line="151"/>
        <source>Reading the scan...</source>
        <translation>Lese den Scan...</translation>
    </message>
    <message>
        <location filename="../src/app/window/MainWindowTreeViews.cpp" line="156"/>
        <location filename="../src/app/window/MainWindowTreeViews.cpp" line="162"/>
        <location filename="../src/app/window/MainWindowTreeViews.cpp" line="190"/>
        <source>Not enough memory to keep the scan&apos;s tree.</source>
        <translation>Nicht genug Speicher, um den Baum des Scans zu behalten.</translation>
    </message>
    <message>
        <location filename="../src/app/window/MainWindowTreeViews.cpp" line="177"/>
        <source>The scan&apos;s tree is larger than the memory set aside for kept scans (KeptTreeMegabytes in the settings): it was not kept.</source>
        <translation>Der Baum des Scans ist größer als der für behaltene Scans vorgesehene Speicher (KeptTreeMegabytes in den Einstellungen): Er wurde nicht behalten.</translation>
    </message>
    <message>
        <location filename="../src/app/window/MainWindowTreeViews.cpp" line="219"/>
        <source>This scan&apos;s tree is larger than the memory set aside for kept scans (KeptTreeMegabytes in the settings): it was not kept.</source>
        <translation>Der Baum dieses Scans ist größer als der für behaltene Scans vorgesehene Speicher (KeptTreeMegabytes in den Einstellungen): Er wurde nicht behalten.</translation>
    </message>
</context>
<context>
    <name>OptionsSheet</name>
    <message>
        <location filename="../src/app/pages/OptionsSheet.cpp" line="26"/>
        <source>Show free space as a folder called &quot;(Free Space)&quot;</source>
        <translation>Freien Speicher als Ordner „(Free Space)“ zeigen</translation>
    </message>
    <message>
        <location filename="../src/app/pages/OptionsSheet.cpp" line="27"/>
        <source>Show files as a folder called &quot;(Files)&quot;</source>
        <translation>Dateien als Ordner „(Files)“ zeigen</translation>
    </message>
    <message>
        <location filename="../src/app/pages/OptionsSheet.cpp" line="28"/>
        <source>Show file version information (slower)</source>
        <translation>Dateiversionen zeigen (langsamer)</translation>
    </message>
    <message>
        <location filename="../src/app/pages/OptionsSheet.cpp" line="29"/>
        <source>Show sizes in megabytes (MB)</source>
        <translation>Größen in Megabyte (MB) zeigen</translation>
    </message>
    <message>
        <location filename="../src/app/pages/OptionsSheet.cpp" line="30"/>
        <source>Note: After changing any of the above option settings, click the refresh button on the toolbar to update the display.</source>
        <translation>Hinweis: Nach einer Änderung oben mit „Anzeige aktualisieren“ in der Werkzeugleiste die Anzeige erneuern.</translation>
    </message>
    <message>
        <location filename="../src/app/pages/OptionsSheet.cpp" line="38"/>
        <source>Exclude patterns (one a line, as in .gitignore files):</source>
        <translation>Ausschlussmuster (eines je Zeile, wie in .gitignore-Dateien):</translation>
    </message>
    <message>
        <location filename="../src/app/pages/OptionsSheet.cpp" line="47"/>
        <source>Leave out folders with a cache tag (CACHEDIR.TAG)</source>
        <translation>Ordner mit Cache-Markierung (CACHEDIR.TAG) auslassen</translation>
    </message>
    <message>
        <location filename="../src/app/pages/OptionsSheet.cpp" line="49"/>
        <source>Keep the last 10 scans of each folder</source>
        <translation>Die letzten 10 Scans jedes Ordners aufbewahren</translation>
    </message>
    <message>
        <location filename="../src/app/pages/OptionsSheet.cpp" line="51"/>
        <source>Each finished scan is kept, to compare the folder with later (&quot;Compare with the last scan&quot; in a report row&apos;s menu)</source>
        <translation>Jeder beendete Scan wird aufbewahrt, um den Ordner später damit zu vergleichen („Mit dem letzten Scan vergleichen“ im Menü einer Berichtszeile)</translation>
    </message>
</context>
<context>
    <name>Report</name>
    <message>
        <location filename="../src/app/window/ReportExport.cpp" line="97"/>
        <source>The report could not be printed.</source>
        <translation>Der Bericht konnte nicht gedruckt werden.</translation>
    </message>
    <message>
        <location filename="../src/report/ReportSort.cpp" line="105"/>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <location filename="../src/report/ReportSort.cpp" line="105"/>
        <source>Actual size</source>
        <translation>Tatsächliche Größe</translation>
    </message>
    <message>
        <location filename="../src/report/ReportSort.cpp" line="106"/>
        <source>Allocated Size</source>
        <translation>Belegte Größe</translation>
    </message>
    <message>
        <location filename="../src/report/ReportSort.cpp" line="106"/>
        <source>Efficiency</source>
        <translation>Effizienz</translation>
    </message>
    <message>
        <location filename="../src/report/ReportSort.cpp" line="107"/>
        <source>Slice</source>
        <translation>Anteil</translation>
    </message>
    <message>
        <location filename="../src/report/ReportSort.cpp" line="107"/>
        <source>Version</source>
        <translation>Version</translation>
    </message>
    <message>
        <location filename="../src/report/ReportSort.cpp" line="108"/>
        <source>Modified</source>
        <translation>Geändert</translation>
    </message>
    <message>
        <location filename="../src/report/ReportSort.cpp" line="108"/>
        <source>Attributes</source>
        <translation>Attribute</translation>
    </message>
    <message>
        <location filename="../src/app/window/MainWindowCompare.cpp" line="543"/>
        <location filename="../src/report/ReportSort.cpp" line="446"/>
        <source> Items sorted by %1 (ascending)</source>
        <translation> Einträge sortiert nach %1 (aufsteigend)</translation>
    </message>
    <message>
        <location filename="../src/app/window/MainWindowCompare.cpp" line="544"/>
        <location filename="../src/report/ReportSort.cpp" line="447"/>
        <source> Items sorted by %1 (descending)</source>
        <translation> Einträge sortiert nach %1 (absteigend)</translation>
    </message>
    <message>
        <location filename="../src/report/SaveError.cpp" line="14"/>
        <source>File not found</source>
        <translation>Datei nicht gefunden</translation>
    </message>
    <message>
        <location filename="../src/report/SaveError.cpp" line="18"/>
        <source>Invalid filename</source>
        <translation>Ungültiger Dateiname</translation>
    </message>
    <message>
        <location filename="../src/report/SaveError.cpp" line="21"/>
        <source>Too many open files</source>
        <translation>Zu viele offene Dateien</translation>
    </message>
    <message>
        <location filename="../src/report/SaveError.cpp" line="25"/>
        <source>File access denied</source>
        <translation>Zugriff auf die Datei verweigert</translation>
    </message>
    <message>
        <location filename="../src/report/SaveError.cpp" line="28"/>
        <source>Disk full</source>
        <translation>Datenträger voll</translation>
    </message>
    <message>
        <location filename="../src/report/SaveError.cpp" line="30"/>
        <source>I/O error %1</source>
        <translation>E/A-Fehler %1</translation>
    </message>
</context>
<context>
    <name>ReportListView</name>
    <message>
        <location filename="../src/report/gui/ReportListView.cpp" line="65"/>
        <source>Click a heading to sort; Click an item to drill down</source>
        <translation>Klick auf eine Überschrift sortiert; Doppelklick auf einen Ordner öffnet ihn</translation>
    </message>
</context>
<context>
    <name>ReportModel</name>
    <message>
        <location filename="../src/report/gui/ReportModel.cpp" line="55"/>
        <source>Could not be read: %1</source>
        <translation>Nicht gelesen: %1</translation>
    </message>
    <message>
        <location filename="../src/report/gui/ReportModel.cpp" line="57"/>
        <source> and %1 more</source>
        <translation> und %1 weitere</translation>
    </message>
</context>
<context>
    <name>SaveReportDialog</name>
    <message>
        <location filename="../src/app/window/SaveReportDialog.cpp" line="10"/>
        <source>Save Report As...</source>
        <translation>Bericht speichern unter...</translation>
    </message>
    <message>
        <location filename="../src/app/window/SaveReportDialog.cpp" line="13"/>
        <source>CSV Files (*.csv)</source>
        <translation>CSV-Dateien (*.csv)</translation>
    </message>
    <message>
        <location filename="../src/app/window/SaveReportDialog.cpp" line="13"/>
        <source>All Files (*)</source>
        <translation>Alle Dateien (*)</translation>
    </message>
    <message>
        <location filename="../src/app/window/SaveReportDialog.cpp" line="40"/>
        <source>The folder %1 does not exist.</source>
        <translation>Der Ordner %1 existiert nicht.</translation>
    </message>
</context>
<context>
    <name>Scan</name>
    <message>
        <location filename="../src/navigation/ScanProgressText.cpp" line="39"/>
        <source>cannot read &apos;%1&apos;: %2</source>
        <translation>&apos;%1&apos; kann nicht gelesen werden: %2</translation>
    </message>
    <message>
        <location filename="../src/navigation/ScanProgressText.cpp" line="19"/>
        <source>Scanning </source>
        <translation>Durchsuche </translation>
    </message>
    <message>
        <location filename="../src/navigation/ScanProgressText.cpp" line="18"/>
        <source>Scanning items in </source>
        <translation>Durchsuche Einträge in </translation>
    </message>
    <message>
        <location filename="../src/navigation/ScanProgressText.cpp" line="65"/>
        <source>%1 item</source>
        <translation>%1 Eintrag</translation>
    </message>
    <message>
        <location filename="../src/navigation/ScanProgressText.cpp" line="66"/>
        <source>%1 items</source>
        <translation>%1 Einträge</translation>
    </message>
    <message>
        <location filename="../src/report/ReportRecount.cpp" line="15"/>
        <source>%1 items in %2; actual size %3; allocated size %4; efficiency %5</source>
        <translation>%1 Einträge in %2; tatsächliche Größe %3; belegte Größe %4; Effizienz %5</translation>
    </message>
    <message>
        <location filename="../src/report/ReportRecount.cpp" line="19"/>
        <source>; %1 excluded</source>
        <translation>; %1 ausgelassen</translation>
    </message>
</context>
<context>
    <name>SelectionController</name>
    <message>
        <location filename="../src/selection/SelectionController.cpp" line="88"/>
        <source>Refreshing report...</source>
        <translation>Aktualisiere Bericht...</translation>
    </message>
    <message>
        <location filename="../src/selection/SelectionController.cpp" line="130"/>
        <location filename="../src/selection/SelectionController.cpp" line="139"/>
        <source>Not enough memory to load the folders.</source>
        <translation>Nicht genug Speicher, um die Ordner zu laden.</translation>
    </message>
    <message>
        <location filename="../src/selection/SelectionController.cpp" line="131"/>
        <source>The folders could not be loaded: %1</source>
        <translation>Die Ordner konnten nicht geladen werden: %1</translation>
    </message>
    <message>
        <location filename="../src/selection/SelectionController.cpp" line="152"/>
        <location filename="../src/selection/SelectionController.cpp" line="224"/>
        <source>Refresh cancelled</source>
        <translation>Aktualisierung abgebrochen</translation>
    </message>
    <message>
        <location filename="../src/selection/SelectionController.cpp" line="152"/>
        <location filename="../src/selection/SelectionController.cpp" line="224"/>
        <source>Scan cancelled</source>
        <translation>Suche abgebrochen</translation>
    </message>
    <message>
        <location filename="../src/selection/SelectionController.cpp" line="238"/>
        <source>Not enough memory to scan %1. The scan was stopped.</source>
        <translation>Nicht genug Speicher, um %1 zu durchsuchen. Die Suche wurde beendet.</translation>
    </message>
    <message>
        <location filename="../src/selection/SelectionController.cpp" line="239"/>
        <source>The scan of %1 was stopped: %2</source>
        <translation>Die Suche in %1 wurde beendet: %2</translation>
    </message>
</context>
<context>
    <name>StatusLine</name>
    <message>
        <location filename="../src/app/pages/StatusLine.cpp" line="19"/>
        <source>Folders not read</source>
        <translation>Nicht gelesene Ordner</translation>
    </message>
    <message>
        <location filename="../src/app/pages/StatusLine.cpp" line="54"/>
        <source>1 folder could not be read: the sizes leave out what it holds.</source>
        <translation>1 Ordner konnte nicht gelesen werden: sein Inhalt fehlt in den Größen.</translation>
    </message>
    <message>
        <location filename="../src/app/pages/StatusLine.cpp" line="55"/>
        <source>%1 folders could not be read: the sizes leave out what they hold.</source>
        <translation>%1 Ordner konnten nicht gelesen werden: ihr Inhalt fehlt in den Größen.</translation>
    </message>
</context>
<context>
    <name>SummarySheet</name>
    <message>
        <location filename="../src/navigation/gui/SummarySheet.cpp" line="169"/>
        <source>Scan summary</source>
        <translation>Scan</translation>
    </message>
    <message>
        <location filename="../src/navigation/gui/SummarySheet.cpp" line="170"/>
        <source>Scan file:</source>
        <translation>Scan-Datei:</translation>
    </message>
    <message>
        <location filename="../src/navigation/gui/SummarySheet.cpp" line="170"/>
        <source>Written by:</source>
        <translation>Geschrieben von:</translation>
    </message>
    <message>
        <location filename="../src/navigation/gui/SummarySheet.cpp" line="170"/>
        <source>Written on:</source>
        <translation>Geschrieben am:</translation>
    </message>
    <message>
        <location filename="../src/navigation/gui/SummarySheet.cpp" line="170"/>
        <source>Top folder:</source>
        <translation>Oberster Ordner:</translation>
    </message>
    <message>
        <location filename="../src/navigation/gui/SummarySheet.cpp" line="44"/>
        <location filename="../src/navigation/gui/SummarySheet.cpp" line="175"/>
        <source>Disk summary</source>
        <translation>Laufwerk</translation>
    </message>
    <message>
        <location filename="../src/navigation/gui/SummarySheet.cpp" line="45"/>
        <source>System summary</source>
        <translation>System</translation>
    </message>
    <message>
        <location filename="../src/navigation/gui/SummarySheet.cpp" line="46"/>
        <source>Memory summary</source>
        <translation>Speicher</translation>
    </message>
    <message>
        <location filename="../src/navigation/gui/SummarySheet.cpp" line="60"/>
        <location filename="../src/navigation/gui/SummarySheet.cpp" line="176"/>
        <source>Drive volume:</source>
        <translation>Laufwerk:</translation>
    </message>
    <message>
        <location filename="../src/navigation/gui/SummarySheet.cpp" line="60"/>
        <location filename="../src/navigation/gui/SummarySheet.cpp" line="176"/>
        <source>Drive type:</source>
        <translation>Typ:</translation>
    </message>
    <message>
        <location filename="../src/navigation/gui/SummarySheet.cpp" line="61"/>
        <location filename="../src/navigation/gui/SummarySheet.cpp" line="171"/>
        <location filename="../src/navigation/gui/SummarySheet.cpp" line="176"/>
        <source>Cluster size:</source>
        <translation>Cluster:</translation>
    </message>
    <message>
        <location filename="../src/navigation/gui/SummarySheet.cpp" line="61"/>
        <location filename="../src/navigation/gui/SummarySheet.cpp" line="177"/>
        <source>Total space:</source>
        <translation>Gesamt:</translation>
    </message>
    <message>
        <location filename="../src/navigation/gui/SummarySheet.cpp" line="62"/>
        <location filename="../src/navigation/gui/SummarySheet.cpp" line="177"/>
        <source>Used space:</source>
        <translation>Belegt:</translation>
    </message>
    <message>
        <location filename="../src/navigation/gui/SummarySheet.cpp" line="62"/>
        <location filename="../src/navigation/gui/SummarySheet.cpp" line="177"/>
        <source>Free space:</source>
        <translation>Frei:</translation>
    </message>
    <message>
        <location filename="../src/navigation/gui/SummarySheet.cpp" line="84"/>
        <source>OS platform:</source>
        <translation>System:</translation>
    </message>
    <message>
        <location filename="../src/navigation/gui/SummarySheet.cpp" line="84"/>
        <source>Processor type:</source>
        <translation>Prozessor:</translation>
    </message>
    <message>
        <location filename="../src/navigation/gui/SummarySheet.cpp" line="85"/>
        <source>OS version:</source>
        <translation>Version:</translation>
    </message>
    <message>
        <location filename="../src/navigation/gui/SummarySheet.cpp" line="85"/>
        <source>Processor level:</source>
        <translation>Modell:</translation>
    </message>
    <message>
        <location filename="../src/navigation/gui/SummarySheet.cpp" line="93"/>
        <source>Total physical:</source>
        <translation>RAM gesamt:</translation>
    </message>
    <message>
        <location filename="../src/navigation/gui/SummarySheet.cpp" line="93"/>
        <source>Total paging:</source>
        <translation>Swap gesamt:</translation>
    </message>
    <message>
        <location filename="../src/navigation/gui/SummarySheet.cpp" line="94"/>
        <source>Total virtual:</source>
        <translation>Virtuell:</translation>
    </message>
    <message>
        <location filename="../src/navigation/gui/SummarySheet.cpp" line="95"/>
        <source>Available physical:</source>
        <translation>RAM frei:</translation>
    </message>
    <message>
        <location filename="../src/navigation/gui/SummarySheet.cpp" line="95"/>
        <source>Available paging:</source>
        <translation>Swap frei:</translation>
    </message>
    <message>
        <location filename="../src/navigation/gui/SummarySheet.cpp" line="96"/>
        <source>Available virtual:</source>
        <translation>Virt. frei:</translation>
    </message>
</context>
<context>
    <name>Trash</name>
    <message>
        <location filename="../src/trash/TrashMover.cpp" line="196"/>
        <source>%1 was not moved: stopped.</source>
        <translation>%1 wurde nicht verschoben: abgebrochen.</translation>
    </message>
    <message>
        <location filename="../src/trash/TrashMover.cpp" line="209"/>
        <source>no trash on its file system can take it</source>
        <translation>kein Papierkorb auf seinem Dateisystem kann es aufnehmen</translation>
    </message>
    <message>
        <location filename="../src/trash/TrashMover.cpp" line="212"/>
        <source>%1 was not moved to the trash: %2.</source>
        <translation>%1 wurde nicht in den Papierkorb verschoben: %2.</translation>
    </message>
    <message>
        <location filename="../src/trash/TrashMover.cpp" line="245"/>
        <source>%1 was not put back: the trash no longer holds it.</source>
        <translation>%1 wurde nicht zurückgelegt: Der Papierkorb enthält es nicht mehr.</translation>
    </message>
    <message>
        <location filename="../src/trash/TrashMover.cpp" line="261"/>
        <source>%1 was not put back: something else has its name now.</source>
        <translation>%1 wurde nicht zurückgelegt: Etwas anderes trägt jetzt seinen Namen.</translation>
    </message>
    <message>
        <location filename="../src/trash/TrashMover.cpp" line="263"/>
        <source>%1 was not put back: %2.</source>
        <translation>%1 wurde nicht zurückgelegt: %2.</translation>
    </message>
    <message>
        <location filename="../src/trash/TrashMover.cpp" line="285"/>
        <source>%1 was not deleted: stopped.</source>
        <translation>%1 wurde nicht gelöscht: abgebrochen.</translation>
    </message>
    <message>
        <location filename="../src/trash/TrashMover.cpp" line="299"/>
        <source>%1 was not deleted (or only in part): %2.</source>
        <translation>%1 wurde nicht (oder nur teilweise) gelöscht: %2.</translation>
    </message>
    <message>
        <location filename="../src/trash/TrashPlan.cpp" line="96"/>
        <source>%1 is in an opened scan export, not on this computer.</source>
        <translation>%1 gehört zu einem geöffneten Scan-Export, nicht zu diesem Computer.</translation>
    </message>
    <message>
        <location filename="../src/trash/TrashPlan.cpp" line="98"/>
        <source>%1 has a name that cannot be handed to the trash.</source>
        <translation>%1 hat einen Namen, der dem Papierkorb nicht übergeben werden kann.</translation>
    </message>
    <message>
        <location filename="../src/trash/TrashPlan.cpp" line="100"/>
        <source>%1 is the scanned folder itself.</source>
        <translation>%1 ist der durchsuchte Ordner selbst.</translation>
    </message>
    <message>
        <location filename="../src/trash/TrashPlan.cpp" line="102"/>
        <source>%1 is a file-system root or mount point.</source>
        <translation>%1 ist die Wurzel eines Dateisystems oder ein Einhängepunkt.</translation>
    </message>
    <message>
        <location filename="../src/trash/TrashPlan.cpp" line="104"/>
        <source>%1 is your home folder or holds it.</source>
        <translation>%1 ist Ihr Persönlicher Ordner oder enthält ihn.</translation>
    </message>
    <message>
        <location filename="../src/trash/TrashPlan.cpp" line="106"/>
        <source>%1 is chosen together with a folder that holds it.</source>
        <translation>%1 ist zusammen mit einem Ordner gewählt, der es enthält.</translation>
    </message>
    <message>
        <location filename="../src/trash/TrashPlan.cpp" line="108"/>
        <source>%1 is no longer there.</source>
        <translation>%1 ist nicht mehr da.</translation>
    </message>
    <message>
        <location filename="../src/trash/TrashPlan.cpp" line="110"/>
        <source>%1 has changed since the scan; scan it again first.</source>
        <translation>%1 hat sich seit dem Scan geändert; durchsuchen Sie es zuerst erneut.</translation>
    </message>
    <message>
        <location filename="../src/trash/TrashPlan.cpp" line="112"/>
        <source>%1 cannot be looked at: %2.</source>
        <translation>%1 kann nicht geprüft werden: %2.</translation>
    </message>
    <message>
        <location filename="../src/trash/TrashText.cpp" line="13"/>
        <source>and %1 more</source>
        <translation>und %1 weitere</translation>
    </message>
</context>
<context>
    <name>TrashDialog</name>
    <message>
        <location filename="../src/app/window/TrashDialog.cpp" line="13"/>
        <source>1 entry</source>
        <translation>1 Eintrag</translation>
    </message>
    <message>
        <location filename="../src/app/window/TrashDialog.cpp" line="13"/>
        <source>%1 entries</source>
        <translation>%1 Einträge</translation>
    </message>
    <message>
        <location filename="../src/app/window/TrashDialog.cpp" line="32"/>
        <location filename="../src/app/window/TrashDialog.cpp" line="37"/>
        <source>Move to Trash</source>
        <translation>In den Papierkorb verschieben</translation>
    </message>
    <message>
        <location filename="../src/app/window/TrashDialog.cpp" line="33"/>
        <source>Move %1 (%2 allocated) to the trash?</source>
        <translation>%1 (%2 belegt) in den Papierkorb verschieben?</translation>
    </message>
    <message>
        <location filename="../src/app/window/TrashDialog.cpp" line="36"/>
        <source>The space is freed only when the trash is emptied. Ctrl+Z puts the entries back.</source>
        <translation>Der Platz wird erst frei, wenn der Papierkorb geleert wird. Strg+Z legt die Einträge zurück.</translation>
    </message>
    <message>
        <location filename="../src/app/window/TrashDialog.cpp" line="41"/>
        <location filename="../src/app/window/TrashDialog.cpp" line="49"/>
        <location filename="../src/app/window/TrashDialog.cpp" line="52"/>
        <source>Delete for Good</source>
        <translation>Endgültig löschen</translation>
    </message>
    <message>
        <location filename="../src/app/window/TrashDialog.cpp" line="42"/>
        <source>Delete %1 (%2 allocated) for good, without the trash?</source>
        <translation>%1 (%2 belegt) endgültig löschen, ohne Papierkorb?</translation>
    </message>
    <message>
        <location filename="../src/app/window/TrashDialog.cpp" line="44"/>
        <source>They cannot be brought back.</source>
        <translation>Sie können nicht zurückgeholt werden.</translation>
    </message>
    <message>
        <location filename="../src/app/window/TrashDialog.cpp" line="45"/>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <location filename="../src/app/window/TrashDialog.cpp" line="50"/>
        <source>Really delete %1, %2 allocated, for good?</source>
        <translation>%1, %2 belegt, wirklich endgültig löschen?</translation>
    </message>
    <message>
        <location filename="../src/app/window/TrashDialog.cpp" line="51"/>
        <source>This cannot be undone.</source>
        <translation>Das kann nicht rückgängig gemacht werden.</translation>
    </message>
</context>
<context>
    <name>TreemapPage</name>
    <message>
        <location filename="../src/app/pages/TreemapPage.cpp" line="63"/>
        <source>Treemap</source>
        <translation>Treemap</translation>
    </message>
    <message>
        <location filename="../src/app/pages/TreemapPage.cpp" line="69"/>
        <source>Types</source>
        <translation>Typen</translation>
    </message>
    <message>
        <location filename="../src/app/pages/TreemapPage.cpp" line="71"/>
        <source>Largest Files</source>
        <translation>Größte Dateien</translation>
    </message>
    <message>
        <location filename="../src/app/pages/TreemapPage.cpp" line="192"/>
        <source>This scan kept its folders only: its whole tree is larger than the memory set aside for kept scans (KeptTreeMegabytes in the settings).</source>
        <translation>Dieser Scan behielt nur seine Ordner: Sein ganzer Baum ist größer als der für behaltene Scans vorgesehene Speicher (KeptTreeMegabytes in den Einstellungen).</translation>
    </message>
    <message>
        <location filename="../src/app/pages/TreemapPage.cpp" line="235"/>
        <location filename="../src/app/pages/TreemapPage.cpp" line="246"/>
        <source>Not enough memory to draw the treemap.</source>
        <translation>Nicht genug Speicher, um die Treemap zu zeichnen.</translation>
    </message>
    <message>
        <location filename="../src/app/pages/TreemapPage.cpp" line="270"/>
        <source>(folders only: each folder&apos;s files are one tile)</source>
        <translation>(nur Ordner: die Dateien eines Ordners sind eine Kachel)</translation>
    </message>
    <message>
        <location filename="../src/app/pages/TreemapPage.cpp" line="355"/>
        <source>Folder</source>
        <translation>Ordner</translation>
    </message>
</context>
<context>
    <name>TypesTable</name>
    <message>
        <location filename="../src/app/pages/TypesTable.cpp" line="32"/>
        <source>Type</source>
        <translation>Typ</translation>
    </message>
    <message>
        <location filename="../src/app/pages/TypesTable.cpp" line="32"/>
        <source>Files</source>
        <translation>Dateien</translation>
    </message>
    <message>
        <location filename="../src/app/pages/TypesTable.cpp" line="32"/>
        <source>Actual Size</source>
        <translation>Tatsächliche Größe</translation>
    </message>
    <message>
        <location filename="../src/app/pages/TypesTable.cpp" line="32"/>
        <source>Allocated Size</source>
        <translation>Belegte Größe</translation>
    </message>
    <message>
        <location filename="../src/app/pages/TypesTable.cpp" line="32"/>
        <source>Share</source>
        <translation>Anteil</translation>
    </message>
    <message>
        <location filename="../src/app/pages/TypesTable.cpp" line="38"/>
        <source>Types</source>
        <translation>Typen</translation>
    </message>
    <message>
        <location filename="../src/app/pages/TypesTable.cpp" line="64"/>
        <source>(no suffix)</source>
        <translation>(ohne Endung)</translation>
    </message>
</context>
</TS>
