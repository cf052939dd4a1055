<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>AboutSheet</name>
    <message>
        <source>Trovalix %1 is a compact explorer-like tool for quickly analyzing file and folder disk space.</source>
        <translation>Trovalix %1 zeigt schnell, wie Dateien und Ordner den Speicherplatz belegen.</translation>
    </message>
    <message>
        <source>To use, simply select a drive or folder under the &quot;My Computer&quot; icon and then view a report, chart or summary. Sort reports by clicking column headings. Save reports, print reports, choose bar or pie charts, and refresh reports with the toolbar buttons.</source>
        <translation>Wählen Sie unter „Arbeitsplatz“ ein Laufwerk oder einen Ordner, dann Bericht, Diagramm oder Übersicht. Ein Klick auf eine Spaltenüberschrift sortiert. Die Werkzeugleiste speichert und druckt, wählt Balken- oder Kreisdiagramm und aktualisiert.</translation>
    </message>
    <message>
        <source>For more Trovalix help and information, visit:</source>
        <translation>Mehr Hilfe und Informationen zu Trovalix:</translation>
    </message>
    <message>
        <source>For custom software development services, visit:</source>
        <translation>Software nach Maß:</translation>
    </message>
    <message>
        <source>Click to visit the web site</source>
        <translation>Klicken, um die Website zu besuchen</translation>
    </message>
    <message>
        <source>Trovalix only reads the drives and folders it is shown; it never changes or removes a file. It is provided as is, without warranty of any kind.</source>
        <translation>Trovalix liest die gezeigten Laufwerke und Ordner nur; es ändert oder löscht nie eine Datei. Es wird ohne jede Gewähr bereitgestellt.</translation>
    </message>
    <message>
        <source>Copyright © Quenmark. All rights reserved.</source>
        <translation>Copyright © Quenmark. Alle Rechte vorbehalten.</translation>
    </message>
</context>
<context>
    <name>Chart</name>
    <message>
        <source>Allocated size</source>
        <translation>Belegte Größe</translation>
    </message>
    <message>
        <source>Allocation efficiency</source>
        <translation>Belegungseffizienz</translation>
    </message>
    <message>
        <source>Allocation slice</source>
        <translation>Belegungsanteil</translation>
    </message>
    <message>
        <source>Actual size</source>
        <translation>Tatsächliche Größe</translation>
    </message>
    <message>
        <source>%1 of %2</source>
        <translation>%1 von %2</translation>
    </message>
</context>
<context>
    <name>Drive</name>
    <message>
        <source> (assumed)</source>
        <translation> (angenommen)</translation>
    </message>
    <message>
        <source>Removable drive</source>
        <translation>Wechseldatenträger</translation>
    </message>
    <message>
        <source>Fixed drive</source>
        <translation>Festplatte</translation>
    </message>
    <message>
        <source>Remote drive</source>
        <translation>Netzlaufwerk</translation>
    </message>
    <message>
        <source>CDROM drive</source>
        <translation>CD-ROM-Laufwerk</translation>
    </message>
    <message>
        <source>RAM Disk</source>
        <translation>RAM-Disk</translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation>Unbekannt</translation>
    </message>
    <message>
        <source>Unavailable</source>
        <translation>Nicht verfügbar</translation>
    </message>
    <message>
        <source>%1 bytes</source>
        <translation>%1 Byte</translation>
    </message>
    <message>
        <source>My Computer</source>
        <translation>Arbeitsplatz</translation>
    </message>
</context>
<context>
    <name>OptionsSheet</name>
    <message>
        <source>Show free space as a folder called &quot;(Free Space)&quot;</source>
        <translation>Freien Speicher als Ordner „(Free Space)“ zeigen</translation>
    </message>
    <message>
        <source>Show files as a folder called &quot;(Files)&quot;</source>
        <translation>Dateien als Ordner „(Files)“ zeigen</translation>
    </message>
    <message>
        <source>Show file version information (slower)</source>
        <translation>Dateiversionen zeigen (langsamer)</translation>
    </message>
    <message>
        <source>Show sizes in megabytes (MB)</source>
        <translation>Größen in Megabyte (MB) zeigen</translation>
    </message>
    <message>
        <source>Note: After changing any of the above option settings, click the refresh button on the toolbar to update the display.</source>
        <translation>Hinweis: Nach einer Änderung oben mit „Anzeige aktualisieren“ in der Werkzeugleiste die Anzeige erneuern.</translation>
    </message>
    <message>
        <source>Exclude patterns (one a line, as in .gitignore files):</source>
        <translation>Ausschlussmuster (eines je Zeile, wie in .gitignore-Dateien):</translation>
    </message>
    <message>
        <source>Leave out folders with a cache tag (CACHEDIR.TAG)</source>
        <translation>Ordner mit Cache-Markierung (CACHEDIR.TAG) auslassen</translation>
    </message>
</context>
<context>
    <name>Report</name>
    <message>
        <source>The report could not be printed.</source>
        <translation>Der Bericht konnte nicht gedruckt werden.</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Actual size</source>
        <translation>Tatsächliche Größe</translation>
    </message>
    <message>
        <source>Allocated Size</source>
        <translation>Belegte Größe</translation>
    </message>
    <message>
        <source>Efficiency</source>
        <translation>Effizienz</translation>
    </message>
    <message>
        <source>Slice</source>
        <translation>Anteil</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>Version</translation>
    </message>
    <message>
        <source>Modified</source>
        <translation>Geändert</translation>
    </message>
    <message>
        <source>Attributes</source>
        <translation>Attribute</translation>
    </message>
    <message>
        <source> Items sorted by %1 (ascending)</source>
        <translation> Einträge sortiert nach %1 (aufsteigend)</translation>
    </message>
    <message>
        <source> Items sorted by %1 (descending)</source>
        <translation> Einträge sortiert nach %1 (absteigend)</translation>
    </message>
    <message>
        <source>File not found</source>
        <translation>Datei nicht gefunden</translation>
    </message>
    <message>
        <source>Invalid filename</source>
        <translation>Ungültiger Dateiname</translation>
    </message>
    <message>
        <source>Too many open files</source>
        <translation>Zu viele offene Dateien</translation>
    </message>
    <message>
        <source>File access denied</source>
        <translation>Zugriff auf die Datei verweigert</translation>
    </message>
    <message>
        <source>Disk full</source>
        <translation>Datenträger voll</translation>
    </message>
    <message>
        <source>I/O error %1</source>
        <translation>E/A-Fehler %1</translation>
    </message>
</context>
<context>
    <name>ReportListView</name>
    <message>
        <source>Click a heading to sort; Click an item to drill down</source>
        <translation>Klick auf eine Überschrift sortiert; Doppelklick auf einen Ordner öffnet ihn</translation>
    </message>
</context>
<context>
    <name>SaveReportDialog</name>
    <message>
        <source>Save Report As...</source>
        <translation>Bericht speichern unter...</translation>
    </message>
    <message>
        <source>CSV Files (*.csv)</source>
        <translation>CSV-Dateien (*.csv)</translation>
    </message>
    <message>
        <source>All Files (*)</source>
        <translation>Alle Dateien (*)</translation>
    </message>
    <message>
        <source>The folder %1 does not exist.</source>
        <translation>Der Ordner %1 existiert nicht.</translation>
    </message>
</context>
<context>
    <name>Scan</name>
    <message>
        <source>cannot read &apos;%1&apos;: %2</source>
        <translation>&apos;%1&apos; kann nicht gelesen werden: %2</translation>
    </message>
    <message>
        <source>Scanning </source>
        <translation>Durchsuche </translation>
    </message>
    <message>
        <source>Scanning items in </source>
        <translation>Durchsuche Einträge in </translation>
    </message>
    <message>
        <source>%1 items in %2; actual size %3; allocated size %4; efficiency %5</source>
        <translation>%1 Einträge in %2; tatsächliche Größe %3; belegte Größe %4; Effizienz %5</translation>
    </message>
    <message>
        <source>; %1 excluded</source>
        <translation>; %1 ausgelassen</translation>
    </message>
</context>
<context>
    <name>SummarySheet</name>
    <message>
        <source>Scan summary</source>
        <translation>Scan</translation>
    </message>
    <message>
        <source>Scan file:</source>
        <translation>Scan-Datei:</translation>
    </message>
    <message>
        <source>Written by:</source>
        <translation>Geschrieben von:</translation>
    </message>
    <message>
        <source>Written on:</source>
        <translation>Geschrieben am:</translation>
    </message>
    <message>
        <source>Top folder:</source>
        <translation>Oberster Ordner:</translation>
    </message>
    <message>
        <source>Disk summary</source>
        <translation>Laufwerk</translation>
    </message>
    <message>
        <source>System summary</source>
        <translation>System</translation>
    </message>
    <message>
        <source>Memory summary</source>
        <translation>Speicher</translation>
    </message>
    <message>
        <source>Drive volume:</source>
        <translation>Laufwerk:</translation>
    </message>
    <message>
        <source>Drive type:</source>
        <translation>Typ:</translation>
    </message>
    <message>
        <source>Cluster size:</source>
        <translation>Cluster:</translation>
    </message>
    <message>
        <source>Total space:</source>
        <translation>Gesamt:</translation>
    </message>
    <message>
        <source>Used space:</source>
        <translation>Belegt:</translation>
    </message>
    <message>
        <source>Free space:</source>
        <translation>Frei:</translation>
    </message>
    <message>
        <source>OS platform:</source>
        <translation>System:</translation>
    </message>
    <message>
        <source>Processor type:</source>
        <translation>Prozessor:</translation>
    </message>
    <message>
        <source>OS version:</source>
        <translation>Version:</translation>
    </message>
    <message>
        <source>Processor level:</source>
        <translation>Modell:</translation>
    </message>
    <message>
        <source>Total physical:</source>
        <translation>RAM gesamt:</translation>
    </message>
    <message>
        <source>Total paging:</source>
        <translation>Swap gesamt:</translation>
    </message>
    <message>
        <source>Total virtual:</source>
        <translation>Virtuell:</translation>
    </message>
    <message>
        <source>Available physical:</source>
        <translation>RAM frei:</translation>
    </message>
    <message>
        <source>Available paging:</source>
        <translation>Swap frei:</translation>
    </message>
    <message>
        <source>Available virtual:</source>
        <translation>Virt. frei:</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Not enough memory to load the folders.</source>
        <translation>Nicht genug Speicher, um die Ordner zu laden.</translation>
    </message>
    <message>
        <source>The folders could not be loaded: %1</source>
        <translation>Die Ordner konnten nicht geladen werden: %1</translation>
    </message>
    <message>
        <source>Scan cancelled</source>
        <translation>Suche abgebrochen</translation>
    </message>
    <message>
        <source>Refresh cancelled</source>
        <translation>Aktualisierung abgebrochen</translation>
    </message>
    <message>
        <source>Not enough memory to scan %1. The scan was stopped.</source>
        <translation>Nicht genug Speicher, um %1 zu durchsuchen. Die Suche wurde beendet.</translation>
    </message>
    <message>
        <source>The scan of %1 was stopped: %2</source>
        <translation>Die Suche in %1 wurde beendet: %2</translation>
    </message>
    <message>
        <source>Click on an item to analyze it</source>
        <translation>Klicken Sie auf einen Eintrag, um ihn zu untersuchen</translation>
    </message>
    <message>
        <source>Save Report</source>
        <translation>Bericht speichern</translation>
    </message>
    <message>
        <source>Print Report</source>
        <translation>Bericht drucken</translation>
    </message>
    <message>
        <source>Bar Chart</source>
        <translation>Balkendiagramm</translation>
    </message>
    <message>
        <source>Pie Chart</source>
        <translation>Kreisdiagramm</translation>
    </message>
    <message>
        <source>Refresh Display</source>
        <translation>Anzeige aktualisieren</translation>
    </message>
    <message>
        <source>Open Scan</source>
        <translation>Scan öffnen</translation>
    </message>
    <message>
        <source>Scan exports (*.json *.json.gz *.gz);;All files (*)</source>
        <translation>Scan-Exporte (*.json *.json.gz *.gz);;Alle Dateien (*)</translation>
    </message>
    <message>
        <source>Reading %1</source>
        <translation>Lese %1</translation>
    </message>
    <message>
        <source>Cannot open the scan %1:
%2</source>
        <translation>Der Scan %1 kann nicht geöffnet werden:
%2</translation>
    </message>
    <message>
        <source>Report</source>
        <translation>Bericht</translation>
    </message>
    <message>
        <source>Chart</source>
        <translation>Diagramm</translation>
    </message>
    <message>
        <source>Summary</source>
        <translation>Übersicht</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>Optionen</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Info</translation>
    </message>
    <message>
        <source>Drives and folders</source>
        <translation>Laufwerke und Ordner</translation>
    </message>
    <message>
        <source>Pages</source>
        <translation>Seiten</translation>
    </message>
    <message>
        <source>Sort order</source>
        <translation>Sortierung</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Öffnen</translation>
    </message>
    <message>
        <source>Open Containing Folder</source>
        <translation>Enthaltenden Ordner öffnen</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Copy Path</source>
        <translation>Pfad kopieren</translation>
    </message>
    <message>
        <source>Sorting...</source>
        <translation>Sortiere...</translation>
    </message>
    <message>
        <source>Refreshing report...</source>
        <translation>Aktualisiere Bericht...</translation>
    </message>
</context>
<context>
    <name>ReportModel</name>
    <message>
        <source>Could not be read: %1</source>
        <translation>Nicht gelesen: %1</translation>
    </message>
    <message>
        <source> and %1 more</source>
        <translation> und %1 weitere</translation>
    </message>
</context>
<context>
    <name>StatusLine</name>
    <message>
        <source>Folders not read</source>
        <translation>Nicht gelesene Ordner</translation>
    </message>
    <message>
        <source>1 folder could not be read: the sizes leave out what it holds.</source>
        <translation>1 Ordner konnte nicht gelesen werden: sein Inhalt fehlt in den Größen.</translation>
    </message>
    <message>
        <source>%1 folders could not be read: the sizes leave out what they hold.</source>
        <translation>%1 Ordner konnten nicht gelesen werden: ihr Inhalt fehlt in den Größen.</translation>
    </message>
</context>
</TS>
