// Our document against two widely used XML libraries on the same bytes: load a large
// configuration-like document into memory, and write the loaded tree back out. Each peer gets the
// work it would do for us: parse into its own tree from a buffer, serialise into memory.
#include <benchmark/benchmark.h>

#include <pugixml.hpp>
#include <tinyxml2.h>

#include <memory>
#include <string>

#include "SimpleXml.h"

namespace
{

constexpr std::size_t DocumentSize = 10u << 20;

// Services laid out like config.xml, with the things that cost a reader something: attributes,
// character references, and text with runs of blanks and line ends inside it.
std::string ConfigLikeDocument(std::size_t Size)
{
    std::string Text = "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n"
                       "<!-- generated for the benchmark -->\r\n<translators>\r\n";
    for (int T = 0; Text.size() < Size; ++T)
    {
        const std::string N = std::to_string(T);
        Text += " <translator id=\"" + N + "\" kind='web' enabled=\"yes\">\r\n";
        Text += "  <name>Service " + N + "</name>\r\n";
        Text += "  <description>A service &#38; its &lt;pairs&gt;,   spread\r\n   over  two lines "
                "&#233;t&#232;</description>\r\n";
        Text += "  <url>http://translate.example/" + N + "/run?lp=[LANGUAGE]&amp;q=[QUERY]</url>\r\n";
        Text += "  <langpair default=\"3\">\r\n";
        for (int P = 0; P < 20; ++P)
        {
            const std::string L = std::to_string(P);
            Text += "   <option value=\"l" + L + "|m&#124;x\" title=\"Pair &quot;" + L +
                    "&quot;\">Language " + L + "   to  another</option>\r\n";
        }
        Text += "  </langpair>\r\n  <sellang>0</sellang>\r\n"
                "  <translationstart>&lt;div class=&#34;result&#34;&gt;</translationstart>\r\n"
                "  <translationend/>\r\n </translator>\r\n";
    }
    return Text + "</translators>\r\n";
}

const std::string& Document()
{
    static const std::string Text = ConfigLikeDocument(DocumentSize);
    return Text;
}

void Bytes(benchmark::State& State, std::size_t Size)
{
    State.SetBytesProcessed(static_cast<int64_t>(State.iterations()) * static_cast<int64_t>(Size));
}

// Each load goes into a fresh document, as the program loads its configuration once at start;
// freeing the previous tree is not loading, so it happens outside the timing, for every peer.
// Load parses the text into the document and says whether the whole of it came in.
template <class TDocument, class TLoad>
void TimeFreshLoads(benchmark::State& State, TLoad Load)
{
    const std::string& Text = Document();
    bool Loaded = false;
    for (auto _ : State)
    {
        auto Xml = std::make_unique<TDocument>();
        Loaded = Load(*Xml, Text);
        State.PauseTiming();
        Xml.reset();
        State.ResumeTiming();
    }
    if (!Loaded)
        State.SkipWithError("the document did not load");
    Bytes(State, Text.size());
}

void BM_Load_SimpleXml(benchmark::State& State)
{
    TimeFreshLoads<TSimpleXml>(State, [](TSimpleXml& Xml, const std::string& Text) {
        Xml.LoadFromString(Text);
        int Count = Xml.Root().Items().Count();
        benchmark::DoNotOptimize(Count);
        return Count >= 1000;
    });
}

void BM_Load_Pugixml(benchmark::State& State)
{
    TimeFreshLoads<pugi::xml_document>(State, [](pugi::xml_document& Xml, const std::string& Text) {
        const pugi::xml_parse_result Result = Xml.load_buffer(Text.data(), Text.size());
        benchmark::DoNotOptimize(Result.status);
        return static_cast<bool>(Xml.child("translators").first_child());
    });
}

void BM_Load_Tinyxml2(benchmark::State& State)
{
    TimeFreshLoads<tinyxml2::XMLDocument>(State, [](tinyxml2::XMLDocument& Xml, const std::string& Text) {
        benchmark::DoNotOptimize(Xml.Parse(Text.data(), Text.size()));
        return !Xml.Error() && Xml.FirstChildElement("translators");
    });
}

void BM_Save_SimpleXml(benchmark::State& State)
{
    TSimpleXml Xml;
    Xml.LoadFromString(Document());
    std::size_t Size = 0;
    for (auto _ : State)
    {
        const std::string Text = Xml.SaveToString();
        Size = Text.size();
        benchmark::DoNotOptimize(Text.data());
    }
    Bytes(State, Size);
}

struct TStringWriter : pugi::xml_writer
{
    std::string Text;
    void write(const void* Data, size_t Size) override
    {
        Text.append(static_cast<const char*>(Data), Size);
    }
};

void BM_Save_Pugixml(benchmark::State& State)
{
    pugi::xml_document Xml;
    Xml.load_buffer(Document().data(), Document().size());
    std::size_t Size = 0;
    for (auto _ : State)
    {
        TStringWriter Writer;
        Xml.save(Writer, " ");
        Size = Writer.Text.size();
        benchmark::DoNotOptimize(Writer.Text.data());
    }
    Bytes(State, Size);
}

void BM_Save_Tinyxml2(benchmark::State& State)
{
    tinyxml2::XMLDocument Xml;
    Xml.Parse(Document().data(), Document().size());
    std::size_t Size = 0;
    for (auto _ : State)
    {
        tinyxml2::XMLPrinter Printer;
        Xml.Print(&Printer);
        Size = static_cast<std::size_t>(Printer.CStrSize());
        benchmark::DoNotOptimize(Printer.CStr());
    }
    Bytes(State, Size);
}

BENCHMARK(BM_Load_SimpleXml)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Load_Pugixml)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Load_Tinyxml2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Save_SimpleXml)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Save_Pugixml)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Save_Tinyxml2)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
